#pragma once
// The class registry: which module serves a class id, and which class a ProgID names.
// It is a folder of small "key=value" files, one per class, ProgID and type library:
//   CLSID/{...}      the class entry
//   ProgID/<progid>  the class id a ProgID names (file name in lower case: look-up ignores case)
//   TypeLib/{...}    the type-library entry
// Each file is written to a temporary name and renamed, so readers never see half an entry.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/Guid.h"

namespace quorvan::automation {

struct ClassEntry {
  Guid clsid;
  std::string progId;  // may be empty
  std::string typeName;
  std::string modulePath;
  std::string threadingModel = "Apartment";
  bool control = false;  // a control: the status bits, toolbox bitmap and type library apply
  std::uint32_t miscStatus = 0;
  int toolboxBitmap = 0;
  Guid typeLib;
  std::string version;  // of the type library, "1.0"
};

struct TypeLibEntry {
  Guid id;
  std::string name;         // "KLYNCOMPUTEXLib"
  std::string description;  // "kLYNComputeX ActiveX Control module"
  std::string version = "1.0";
  std::string helpFile;
  std::string modulePath;
};

class ClassRegistry {
 public:
  explicit ClassRegistry(std::filesystem::path folder);

  // QUORVAN_CLASS_REGISTRY when set; else the folder "classes" beside the executable; a
  // program run from inside the build tree, with no such folder, uses the one the build fills;
  // an installed one the registry of its installation (lib/quorvan/classes from bin/).
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& Folder() const { return folder_; }

  // Letters, digits, '.' and '_', at most 39 characters, not starting with a digit.
  static bool IsValidProgId(std::string_view progId);

  // A module path recorded relative (an installed registry) is read as relative to the
  // registry's folder, so the entries found name the module's file wherever the tree lies.
  // False with *error on a refused entry or a failed write.
  bool WriteClass(const ClassEntry& entry, std::string* error = nullptr);
  // Removes the class and its ProgID (unless that now names another class). A missing
  // entry is no error.
  bool RemoveClass(const Guid& clsid, std::string* error = nullptr);
  std::optional<ClassEntry> FindClass(const Guid& clsid) const;
  std::optional<Guid> FindProgId(std::string_view progId) const;

  bool WriteTypeLib(const TypeLibEntry& entry, std::string* error = nullptr);
  bool RemoveTypeLib(const Guid& id, std::string* error = nullptr);
  std::optional<TypeLibEntry> FindTypeLib(const Guid& id) const;

 private:
  std::string ModuleFile(const std::string& recorded) const;
  std::filesystem::path ClassFile(const Guid& clsid) const;
  std::filesystem::path ProgIdFile(std::string_view progId) const;
  std::filesystem::path TypeLibFile(const Guid& id) const;

  std::filesystem::path folder_;
};

}  // namespace quorvan::automation
