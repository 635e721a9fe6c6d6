#pragma once
#include <string>
#include <vector>

namespace wl::app {

// The access phrase and codes of the service mode. Read from the user's
// configuration file (INI under the XDG config directory, "Wirelark/Wirelark.ini"),
// with the built-in values when the file or a key is missing, and when the
// file is no regular file of sane size (a FIFO would hang the start).
class ServiceSettings {
 public:
  static constexpr const char* kPhraseKey = "ServiceAccessPhrase";
  static constexpr const char* kCodesKey = "ServiceAccessCodes";

  // Larger files are not read.
  static constexpr long kMaxFileBytes = 64 * 1024;

  ServiceSettings();  // the built-in values
  ServiceSettings(std::string phrase, std::vector<std::string> codes);
  // From the file under the XDG config directory.
  static ServiceSettings Load();
  // From that file only when it is a regular file of at most kMaxFileBytes;
  // a missing file gives the built-in values quietly, any other file them
  // and one line on standard error.
  static ServiceSettings Load(const std::string& path);
  static std::string FilePath();

  const std::string& Phrase() const { return phrase_; }
  const std::vector<std::string>& Codes() const { return codes_; }

 private:
  std::string phrase_;
  std::vector<std::string> codes_;
};

}  // namespace wl::app
