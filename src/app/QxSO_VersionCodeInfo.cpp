/*
 * Fills a fresh version record from a settings resource, with the field's type choosing the text
 * or 32-bit reader overload. Members are independent, so the order of reads only decides which bad
 * one is reported first.
 */
#include "src/app/QxSO_VersionCodeInfo.h"

#include "src/app/QxSO_SettingsReader.h"

namespace nv1 {

std::shared_ptr<game::QxMain::QxSO_VersionCodeInfo> AssetTraits<game::QxMain::QxSO_VersionCodeInfo>::Load(
    const AssetLoadRequest& request) {
  auto reader = game::QxSO_SettingsReader::Open(request, kTypeName);
  // A null result means a different type marker; broken JSON has already thrown in Open.
  if (!reader) return nullptr;
  auto info = std::make_shared<game::QxMain::QxSO_VersionCodeInfo>();
  reader->Read("productName", info->productName);
  reader->Read("version", info->version);
  reader->Read("versionCode", info->versionCode);
  reader->Read("resVersion", info->resVersion);
  reader->Read("datVersion", info->datVersion);
  reader->Read("platformType", info->platformType);
  reader->Read("channelId", info->channelId);
  reader->Read("gitSHA1", info->gitSHA1);
  return info;
}

}  // namespace nv1
