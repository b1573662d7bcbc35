#pragma once
// engine/platform, what the game may use: bytes and text, crypto, compression, HTTP, Arabic
// shaping, the frame's pointers and touches (Input), which decide whether a tap is the
// interface's or the field's, and the local services that stand for platform services this
// machine lacks. The game includes this header or any header it names; the module's other
// headers are its own: the drivers, input scripts, the data folder and the font face, which the
// program and the other modules use.
#include "engine/platform/AdvertService.h"
#include "engine/platform/Aes.h"
#include "engine/platform/ArabicShaping.h"
#include "engine/platform/Base64.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/ByteWriter.h"
#include "engine/platform/Bytes.h"
#include "engine/platform/ConstantTime.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/EncryptThenAuthenticate.h"
#include "engine/platform/Endian.h"
#include "engine/platform/Hmac.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpStatusCode.h"
#include "engine/platform/Inflate.h"
#include "engine/platform/InflateStream.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdvertService.h"
#include "engine/platform/LocalGameService.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/SecureRandom.h"
#include "engine/platform/SecureWipe.h"
#include "engine/platform/StoreService.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Utf8.h"
#include "engine/platform/WebRequest.h"
