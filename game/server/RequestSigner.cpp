/*
 * Joins the parts with no separator in one fixed order before hashing; a changed order or added
 * character gives a different digest.
 */
#include "game/server/RequestSigner.h"

#include "engine/crypto/Hash.h"

namespace game {

std::string RequestSigner::BuildSign(std::string_view appId, std::string_view timestamp, std::string_view appSecret) {
  std::string content;
  content.reserve(appId.size() + timestamp.size() + appSecret.size());
  content.append(appId).append(timestamp).append(appSecret);
  return ComputeMd5(content);
}

std::string RequestSigner::ComputeMd5(std::string_view content) { return engine::Md5Hex(content); }

}  // namespace game
