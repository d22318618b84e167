#include "platform/automation/ClassLoader.h"

#include <dlfcn.h>
#include <elf.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <map>
#include <mutex>

#include "platform/automation/Module.h"
#include "platform/files/RegularFile.h"

namespace quorvan::automation {
namespace {

thread_local std::string lastError;

struct LoadedModules {
  std::mutex mutex;
  std::map<std::string, void*> handles;  // by module path
};

LoadedModules& Modules() {
  static LoadedModules modules;
  return modules;
}

SCODE Fail(SCODE code, std::string why) {
  lastError = std::move(why);
  return code;
}

// A path as a message shows it: a hostile one may be megabytes long.
std::string Shown(const std::string& path) { return path.size() <= 200 ? path : path.substr(0, 200) + "..."; }

// Why the file a registry entry names cannot be a module, checked before the dynamic loader
// maps it: a file cut short faults inside the loader (SIGBUS) when it touches the missing
// pages, a FIFO blocks it, a path beyond the system's limit overruns it. Empty when it may be.
std::string ModuleProblem(const std::string& path) {
  if (path.size() >= PATH_MAX) return "the module's path is longer than the system allows";
  if (path.front() != '/') return "the module's path is not absolute";
  std::string why;
  const int fd = OpenRegularFile(path, 0, &why);
  if (fd < 0) return why;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::strerror(errno);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  Elf64_Ehdr header{};
  if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return "it is not a module (no ELF header)";
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN)
    return "it is not a shared library of this system";
#if defined(__x86_64__)
  if (header.e_machine != EM_X86_64) return "it is built for another processor";
#elif defined(__aarch64__)
  if (header.e_machine != EM_AARCH64) return "it is built for another processor";
#endif
  const std::string cut = "it is cut short (" + std::to_string(size) + " bytes)";
  if (header.e_phentsize != sizeof(Elf64_Phdr) ||
      header.e_phoff + std::uint64_t(header.e_phnum) * sizeof(Elf64_Phdr) > size)
    return cut;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    if (::pread(fd, &segment, sizeof segment, off_t(header.e_phoff + std::uint64_t(i) * sizeof segment)) !=
        static_cast<ssize_t>(sizeof segment))
      return cut;
    if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
      return cut;
  }
  if (header.e_shoff != 0 && header.e_shoff + std::uint64_t(header.e_shnum) * header.e_shentsize > size) return cut;
  return {};
}

}  // namespace

std::string LastLoadError() { return lastError; }

SCODE ClassIdFromProgId(std::string_view progId, Guid* clsid) {
  if (!clsid) return kPointer;
  const ClassRegistry registry(ClassRegistry::DefaultFolder());
  const auto found = registry.FindProgId(progId);
  if (!found)
    return Fail(kClassNotRegistered, "no class is registered as \"" + std::string(progId) + "\" in " +
                                         registry.Folder().string());
  *clsid = *found;
  return kOk;
}

SCODE ClassIdFromText(std::string_view text, Guid* clsid) {
  if (!clsid) return kPointer;
  if (!text.empty() && text.front() == '{') {
    const auto parsed = Guid::Parse(text);
    if (!parsed) return Fail(kClassNotRegistered, "malformed class identifier " + std::string(text));
    *clsid = *parsed;
    return kOk;
  }
  return ClassIdFromProgId(text, clsid);
}

SCODE CreateInstance(const Guid& clsid, const Guid& iid, void** out) {
  if (!out) return kPointer;
  *out = nullptr;
  const ClassRegistry registry(ClassRegistry::DefaultFolder());
  const auto entry = registry.FindClass(clsid);
  if (!entry || entry->modulePath.empty())
    return Fail(kClassNotRegistered, "class " + clsid.ToString() + " is not registered in " +
                                         registry.Folder().string());

  void* handle = nullptr;
  {
    LoadedModules& modules = Modules();
    std::lock_guard lock(modules.mutex);
    auto it = modules.handles.find(entry->modulePath);
    if (it == modules.handles.end()) {
      if (const std::string problem = ModuleProblem(entry->modulePath); !problem.empty())
        return Fail(kModuleNotFound, Shown(entry->modulePath) + ": " + problem);
      handle = dlopen(entry->modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* why = dlerror();
        return Fail(kModuleNotFound, why ? why : entry->modulePath);
      }
      it = modules.handles.emplace(entry->modulePath, handle).first;
    }
    handle = it->second;
  }

  auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  if (!getClassObject) return Fail(kProcNotFound, entry->modulePath + " has no DllGetClassObject");

  ComPtr<IClassFactory> factory;
  SCODE s = getClassObject(&clsid, &IClassFactory::kIid, factory.OutPointer());
  if (Failed(s) || !factory)
    return Fail(Failed(s) ? s : kClassNotAvailable,
                entry->modulePath + " serves no class " + clsid.ToString());
  s = factory->CreateInstance(nullptr, iid, out);
  if (Failed(s)) return Fail(s, "class " + clsid.ToString() + " refused to create the object");
  return s;
}

ComPtr<IDispatch> CreateDispatch(std::string_view classText, SCODE* code) {
  Guid clsid;
  SCODE s = ClassIdFromText(classText, &clsid);
  ComPtr<IDispatch> object;
  if (Succeeded(s)) object = CreateInstance<IDispatch>(clsid, &s);
  if (code) *code = s;
  return object;
}

void FreeUnusedModules() {
  LoadedModules& modules = Modules();
  std::lock_guard lock(modules.mutex);
  for (auto it = modules.handles.begin(); it != modules.handles.end();) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(it->second, "DllCanUnloadNow"));
    if (canUnload && canUnload() == kOk) {
      dlclose(it->second);
      it = modules.handles.erase(it);
    } else {
      ++it;
    }
  }
}

int LoadedModuleCount() {
  LoadedModules& modules = Modules();
  std::lock_guard lock(modules.mutex);
  return static_cast<int>(modules.handles.size());
}

}  // namespace quorvan::automation
