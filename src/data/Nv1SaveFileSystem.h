#pragma once
// The file operations the save uses, behind one seam so that a test can keep the files in
// memory and fail or "crash" at any operation. Every operation that changes a file is atomic:
// the file is either the old one or the new one, never a mixture, and once an operation has
// returned it survives a crash (the data and the folder entry are flushed).
//
// Failures raise IOError whose message names the operation, the path and the system's reason.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Bytes.h"

namespace nv1::game {

// What tells a file's present contents apart without reading them: the same stamp means the
// same bytes as when it was taken. Every write makes a new one.
struct Nv1SaveFileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const Nv1SaveFileStamp&) const = default;
};

class Nv1SaveFileSystem {
 public:
  virtual ~Nv1SaveFileSystem() = default;

  // No file the save storage reads (a save, the earlier edition's save, a state file) comes near
  // this; a bigger one is refused by its size before a byte of it is read.
  static constexpr uint64_t kMaxReadBytes = 16u << 20;

  virtual bool Exists(const std::string& path) = 0;
  // The whole file. One above kMaxReadBytes raises InvalidDataError (it is no save, and reading
  // it would only exhaust memory); other failures raise IOError.
  virtual ByteBuffer Read(const std::string& path) = 0;
  // Replaces or creates the file with the bytes (a temporary file beside it, flushed, renamed
  // over it, the folder flushed). A writer killed part-way may leave that temporary file behind
  // (see IsStrayTemporary), never a torn target.
  virtual void WriteAtomic(const std::string& path, ByteSpan bytes) = 0;
  // The file's bytes to another path, as WriteAtomic writes them.
  virtual void Copy(const std::string& from, const std::string& to) = 0;
  // Moves the file, replacing the target in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
  virtual void CreateDirectory(const std::string& path) = 0;
  // The names (not paths) of the files in the folder; empty when it does not exist.
  virtual std::vector<std::string> List(const std::string& directory) = 0;
  // The file's stamp; empty when the file is not there or cannot be looked at (a caller then
  // reads it to know what it holds).
  virtual std::optional<Nv1SaveFileStamp> Stamp(const std::string& path) = 0;

  // Whether `name` is a temporary file that WriteAtomic of a file named `targetName` (or of one
  // whose name begins with it, such as its ".tmp" and ".bak") leaves behind when killed:
  // targetName, then ".<digits>.<digits>.tmp".
  static bool IsStrayTemporary(const std::string& name, const std::string& targetName);

  // The file system the save uses: the real one unless a test installed its own.
  static Nv1SaveFileSystem& Current();
  // Installing another file system forgets the stamps below.
  static void SetForTests(std::shared_ptr<Nv1SaveFileSystem> fileSystem);

  // The stamps of the files the save storage knows to be readable. GameData keeps them, so it
  // need not read a file it wrote itself again before replacing it.
  static std::map<std::string, Nv1SaveFileStamp>& ReadableStamps();
  static void ResetForTests() { SetForTests(nullptr); }
};

}  // namespace nv1::game
