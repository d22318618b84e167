#include "platform/automation/ClassRegistry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/automation/AsciiCase.h"
#include "platform/files/RegularFile.h"
#include "platform/text/NumberText.h"

namespace fs = std::filesystem;

namespace quorvan::automation {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

bool SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Writes the fields through a temporary file in the same folder and renames it into place.
bool WriteFields(const fs::path& file, const Fields& fields, std::string* error) {
  std::string text;
  for (const auto& [key, value] : fields) {
    if (value.find_first_of("\r\n") != std::string::npos)
      return SetError(error, "registry value of " + key + " holds a line break");
    text += key + "=" + value + "\n";
  }
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return SetError(error, "cannot create folder " + file.parent_path().string() + ": " + ec.message());

  std::string temp = (file.parent_path() / ".entry-XXXXXX").string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) return SetError(error, "cannot write in " + file.parent_path().string() + ": " + std::strerror(errno));
  const char* data = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  const int savedErrno = errno;
  if (::close(fd) != 0) ok = false;
  if (ok) {
    // mkstemp makes the file private; entries are readable like any other settings file.
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read, ec);
    fs::rename(temp, file, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return SetError(error, "cannot write " + file.string() + ": " + ec.message());
  }
  fs::remove(temp, ec);
  return SetError(error, "cannot write " + file.string() + ": " + std::strerror(savedErrno));
}

// An entry is a few lines; a FIFO or a device under its name is no entry and is not read, nor
// is anything beyond a size no entry comes near (a damaged one is read and its module refused).
constexpr std::uint64_t kMaxEntryBytes = 1 << 24;

std::optional<std::map<std::string, std::string>> ReadFields(const fs::path& file) {
  std::string text;
  if (!ReadRegularFile(file.string(), kMaxEntryBytes, text, nullptr)) return std::nullopt;
  std::istringstream in(text);
  std::map<std::string, std::string> fields;
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    fields.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  return fields;
}

std::string Field(const std::map<std::string, std::string>& fields, const std::string& key) {
  const auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

bool RemoveFile(const fs::path& file, std::string* error) {
  std::error_code ec;
  fs::remove(file, ec);
  if (ec) return SetError(error, "cannot remove " + file.string() + ": " + ec.message());
  return true;
}

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

}  // namespace

ClassRegistry::ClassRegistry(fs::path folder) : folder_(std::move(folder)) {}

fs::path ClassRegistry::DefaultFolder() {
  if (const char* env = std::getenv("QUORVAN_CLASS_REGISTRY"); env && *env) return fs::path(env);
  const fs::path exeFolder = ExecutableFolder();
  const fs::path beside = exeFolder / "classes";
#if defined(QV_BUILD_TREE) && defined(QV_BUILD_CLASS_REGISTRY)
  std::error_code ec;
  if (!fs::is_directory(beside, ec)) {
    const std::string exe = exeFolder.string();
    const std::string tree = QV_BUILD_TREE;
    if (exe == tree || exe.starts_with(tree + "/")) return fs::path(QV_BUILD_CLASS_REGISTRY);
  }
#endif
#if defined(QV_INSTALLED_CLASS_REGISTRY)
  // An installed program: the registry `cmake --install` wrote, found from the executable so
  // the installed tree can move as a whole.
  std::error_code installedError;
  if (!fs::is_directory(beside, installedError)) {
    const fs::path installed = (exeFolder / QV_INSTALLED_CLASS_REGISTRY).lexically_normal();
    if (fs::is_directory(installed, installedError)) return installed;
  }
#endif
  return beside;
}

bool ClassRegistry::IsValidProgId(std::string_view progId) {
  if (progId.empty() || progId.size() > 39) return false;
  if (progId.front() >= '0' && progId.front() <= '9') return false;
  for (char c : progId) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string ClassRegistry::ModuleFile(const std::string& recorded) const {
  if (recorded.empty() || fs::path(recorded).is_absolute()) return recorded;
  return (folder_ / recorded).lexically_normal().string();
}

fs::path ClassRegistry::ClassFile(const Guid& clsid) const { return folder_ / "CLSID" / clsid.ToString(); }
fs::path ClassRegistry::ProgIdFile(std::string_view progId) const {
  return folder_ / "ProgID" / LowerAsciiText(progId);
}
fs::path ClassRegistry::TypeLibFile(const Guid& id) const { return folder_ / "TypeLib" / id.ToString(); }

bool ClassRegistry::WriteClass(const ClassEntry& entry, std::string* error) {
  if (entry.clsid.IsNull()) return SetError(error, "class without an identifier");
  if (!entry.progId.empty() && !IsValidProgId(entry.progId))
    return SetError(error, "invalid ProgID \"" + entry.progId + "\"");
  Fields fields{{"CLSID", entry.clsid.ToString()},
                {"ProgID", entry.progId},
                {"Name", entry.typeName},
                {"InprocServer", entry.modulePath},
                {"ThreadingModel", entry.threadingModel}};
  if (entry.control) {
    fields.emplace_back("Control", "1");
    fields.emplace_back("MiscStatus", FormatInt(entry.miscStatus));
    fields.emplace_back("ToolboxBitmap", FormatInt(entry.toolboxBitmap));
    fields.emplace_back("TypeLib", entry.typeLib.ToString());
    fields.emplace_back("Version", entry.version);
  }
  if (!WriteFields(ClassFile(entry.clsid), fields, error)) return false;
  if (entry.progId.empty()) return true;
  return WriteFields(ProgIdFile(entry.progId),
                     {{"ProgID", entry.progId}, {"CLSID", entry.clsid.ToString()}}, error);
}

bool ClassRegistry::RemoveClass(const Guid& clsid, std::string* error) {
  if (const auto entry = FindClass(clsid); entry && !entry->progId.empty()) {
    if (FindProgId(entry->progId) == clsid && !RemoveFile(ProgIdFile(entry->progId), error)) return false;
  }
  return RemoveFile(ClassFile(clsid), error);
}

std::optional<ClassEntry> ClassRegistry::FindClass(const Guid& clsid) const {
  const auto fields = ReadFields(ClassFile(clsid));
  if (!fields) return std::nullopt;
  ClassEntry e;
  e.clsid = clsid;
  e.progId = Field(*fields, "ProgID");
  e.typeName = Field(*fields, "Name");
  e.modulePath = ModuleFile(Field(*fields, "InprocServer"));
  e.threadingModel = Field(*fields, "ThreadingModel");
  e.control = Field(*fields, "Control") == "1";
  long long number = 0;
  if (ParseInt64(Field(*fields, "MiscStatus"), number)) e.miscStatus = static_cast<std::uint32_t>(number);
  if (ParseInt64(Field(*fields, "ToolboxBitmap"), number)) e.toolboxBitmap = static_cast<int>(number);
  e.typeLib = Guid::Parse(Field(*fields, "TypeLib")).value_or(Guid{});
  e.version = Field(*fields, "Version");
  return e;
}

std::optional<Guid> ClassRegistry::FindProgId(std::string_view progId) const {
  if (!IsValidProgId(progId)) return std::nullopt;
  const auto fields = ReadFields(ProgIdFile(progId));
  if (!fields) return std::nullopt;
  return Guid::Parse(Field(*fields, "CLSID"));
}

bool ClassRegistry::WriteTypeLib(const TypeLibEntry& entry, std::string* error) {
  if (entry.id.IsNull()) return SetError(error, "type library without an identifier");
  return WriteFields(TypeLibFile(entry.id),
                     {{"TypeLib", entry.id.ToString()},
                      {"Name", entry.name},
                      {"Description", entry.description},
                      {"Version", entry.version},
                      {"HelpFile", entry.helpFile},
                      {"Module", entry.modulePath}},
                     error);
}

bool ClassRegistry::RemoveTypeLib(const Guid& id, std::string* error) {
  return RemoveFile(TypeLibFile(id), error);
}

std::optional<TypeLibEntry> ClassRegistry::FindTypeLib(const Guid& id) const {
  const auto fields = ReadFields(TypeLibFile(id));
  if (!fields) return std::nullopt;
  TypeLibEntry e;
  e.id = id;
  e.name = Field(*fields, "Name");
  e.description = Field(*fields, "Description");
  e.version = Field(*fields, "Version");
  e.helpFile = Field(*fields, "HelpFile");
  e.modulePath = ModuleFile(Field(*fields, "Module"));
  return e;
}

}  // namespace quorvan::automation
