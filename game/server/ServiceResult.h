/*
 * Holds the outcome of one server call as a value: an untyped status part plus data of the type
 * the call expects. Ok, Fail and BusinessFail each start from the failing defaults and set only
 * what they know, so the combination of Success, EnvelopeParsed and BusinessCode tells a reader
 * how far the call got.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace game {

// What every server call delivers, apart from its typed data.
struct ServiceStatus {
  // Kept until a code has been read from an envelope, so that an unread code can't pass for 0, the
  // success code.
  static constexpr std::int32_t BusinessCodeUnknown = -1;

  bool Success = false;
  std::int64_t StatusCode = 0;
  std::int32_t BusinessCode = BusinessCodeUnknown;
  bool EnvelopeParsed = false;
  std::string ErrorMessage;
  std::string RawBody;
};

template <typename T>
struct ServiceResult : ServiceStatus {
  T Data{};

  [[nodiscard]] static ServiceResult Ok(T data, std::int64_t statusCode, std::string rawBody) {
    ServiceResult result;
    result.Success = true;
    result.StatusCode = statusCode;
    result.BusinessCode = 0;
    result.EnvelopeParsed = true;
    result.RawBody = std::move(rawBody);
    result.Data = std::move(data);
    return result;
  }
  // EnvelopeParsed stays false and BusinessCode stays -1, which is what separates this failure
  // from BusinessFail.
  [[nodiscard]] static ServiceResult Fail(std::string errorMessage, std::int64_t statusCode, std::string rawBody) {
    ServiceResult result;
    result.StatusCode = statusCode;
    result.ErrorMessage = std::move(errorMessage);
    result.RawBody = std::move(rawBody);
    return result;
  }
  // The envelope was readable but its code refused the call: status 200 with code 7 gives Success
  // false, EnvelopeParsed true, BusinessCode 7.
  [[nodiscard]] static ServiceResult BusinessFail(std::int32_t businessCode, std::string errorMessage,
                                                  std::int64_t statusCode, std::string rawBody) {
    ServiceResult result;
    result.StatusCode = statusCode;
    result.BusinessCode = businessCode;
    result.EnvelopeParsed = true;
    result.ErrorMessage = std::move(errorMessage);
    result.RawBody = std::move(rawBody);
    return result;
  }
};

// Every response body: code 0 is success.
template <typename T>
struct ApiEnvelope {
  std::int32_t code = 0;
  std::string message;
  T data{};
};

}  // namespace game
