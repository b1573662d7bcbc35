/*
 * Checks the save requests from construction to the encoded body. The factory methods lay the type
 * and the fields into one flat JSON object, which is compared as dumped text, so key order counts
 * as well as values. Encoding and then decoding with the same request must return exactly that
 * text, and a bad body or key must surface as an exception.
 */
#include "src/online/QxHttpRequest.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/SystemInfo.h"
#include "src/online/OnlineTestKeys.h"

namespace nv1::game {
namespace {

using Json = QxHttpRequest::Json;

class QxHttpRequestTest : public testing::MessageKeyTest {};

TEST_F(QxHttpRequestTest, TheTypeSitsInTheFlatObjectBeforeThePayload) {
  QxHttpRequest upload = QxHttpRequest::CreateUploadArchiveRequest("cuid-1", 3, "TlYxU0FWRQ==", 2);
  EXPECT_EQ(upload.type, QxHttpRequest::HTTP_REQUEST_SAVE_GAME_DATA);
  EXPECT_EQ(upload.dataDic.dump(),
            "{\"type\":1003,\"bindCuid\":\"cuid-1\",\"bindLoginType\":3,\"gameData\":\"TlYxU0FWRQ==\","
            "\"gameDataVer\":2,\"uploadAttemptCount\":2}");

  QxHttpRequest download = QxHttpRequest::CreateDownloadArchiveRequest("cuid-1", 3, 18, true, "session");
  // Built key by key because the device model and operating system come from the machine running
  // the test; the keys must be inserted in the order the request uses, or the dumps differ.
  Json expected = Json::object();
  expected["type"] = 1004;
  expected["bindCuid"] = "cuid-1";
  expected["bindLoginType"] = 3;
  expected["userAge"] = 18;
  expected["isAuditVersion"] = true;
  expected["deviceModel"] = SystemInfo::deviceModel();
  expected["operatingSystem"] = SystemInfo::operatingSystem();
  expected["clientSession"] = "session";
  EXPECT_EQ(download.dataDic.dump(), expected.dump());
  EXPECT_TRUE(download.isZip);
  EXPECT_TRUE(download.isEncrypt);
  EXPECT_EQ(download.aesKey, "");
}

TEST_F(QxHttpRequestTest, EncodesAndDecodesThroughTheSameStages) {
  QxHttpRequest upload = QxHttpRequest::CreateUploadArchiveRequest("c", 1, "AAAA", 0);
  std::string body = upload.Encode_forUploadAndDownload();
  EXPECT_EQ(upload.Decode_forUploadAndDownload(body), upload.dataDic.dump());
  EXPECT_THROW(upload.Decode_forUploadAndDownload("not base64!"), FormatError);
  // Nothing but the key changes after the encode that worked, so the CryptographicError can come
  // from nothing else.
  upload.aesKey = "too-short";
  EXPECT_THROW(upload.Encode_forUploadAndDownload(), CryptographicError);
}

}  // namespace
}  // namespace nv1::game
