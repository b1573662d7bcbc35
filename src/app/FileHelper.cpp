/*
 * Reads, writes, lists, copies and deletes files: std::filesystem does the directory work, POSIX
 * descriptors carry the file contents. Full replacements run through ReplaceAtomically, which
 * leaves the work to AtomicFile, while the other save modes write straight into the target through
 * WriteInPlace. CopyFile joins the two halves, feeding the result of ReadData to
 * ReplaceAtomically. No state is kept between calls, so they need no particular order.
 */
#include "src/app/FileHelper.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Errors.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"

namespace nv1::game {
namespace fs = std::filesystem;
namespace {

// The error number is a parameter because it does not always come from errno: AtomicFile hands
// over its own, and the Truncate mode supplies ENOENT by hand.
std::string Describe(const std::string& what, const std::string& path, int error) {
  return "FileHelper: " + what + " " + path + ": " + std::strerror(error);
}

void ReplaceAtomically(const std::string& path, ByteSpan bytes) {
  // The failure carries its own step and path, and those are reported, so the path in the message
  // can differ from the one passed in.
  if (auto failure = AtomicFile::Replace(path, bytes))
    throw IOError(Describe(failure->step, failure->path, failure->error));
}

// `flags` adds creation or append behaviour to a write-only open. Nothing here truncates, so 3
// bytes written at the start of a 10-byte file leave its last 7 in place. A failure midway can
// leave part of the bytes written.
void WriteInPlace(const std::string& path, ByteSpan bytes, int flags) {
  FileDescriptor fd(::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644));
  if (fd.get() < 0) throw IOError(Describe("cannot open", path, errno));
  if (!fd.WriteAll(bytes)) throw IOError(Describe("cannot write", path, errno));
  // A write may only have reached the system's cache, so the flush comes before success is
  // reported and brings late disk errors to light.
  if (::fsync(fd.get()) != 0) throw IOError(Describe("cannot flush", path, errno));
  // Closed explicitly because close can report an error of its own, which has to reach the caller
  // as well.
  if (fd.Close() != 0) throw IOError(Describe("cannot close", path, errno));
}

// Files of a directory sorted by name, then its subdirectories the same way, recursively.
void CollectFiles(const fs::path& dir, std::vector<std::string>& out) {
  // Directory iteration has no specified order, so the entries are gathered and sorted before any
  // is passed on.
  std::vector<fs::path> files, dirs;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // Both tests follow symbolic links, so a link to a directory is walked like a directory.
    // Entries that are neither kind, such as sockets or dangling links, are left out.
    if (entry.is_directory()) dirs.push_back(entry.path());
    else if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& f : files) out.push_back(f.string());
  for (const fs::path& d : dirs) CollectFiles(d, out);
}

// Whether `inner` is `outer` or lies below it, compared by whole path components.
bool IsSameOrInside(const fs::path& outer, const fs::path& inner) {
  // Links and ".." are resolved as far as the path exists, so a target that is yet to be created
  // can be compared too.
  const fs::path a = fs::weakly_canonical(fs::absolute(outer));
  const fs::path b = fs::weakly_canonical(fs::absolute(inner));
  auto ia = a.begin(), ib = b.begin();
  for (; ia != a.end(); ++ia, ++ib) {
    if (ia->empty()) continue;  // the empty element of a trailing separator
    if (ib == b.end() || *ia != *ib) return false;
  }
  // Each component of `outer` has found its match: /data/a contains /data/a/b, but not /data/ab,
  // where "a" and "ab" differ as whole components.
  return true;
}

// Merges into `tgt`: files there without a counterpart in `src` stay. `tgt` must lie outside
// `src`, or the walk could meet the folder it is filling; CopyDirectory rules that out first.
void CopyTree(const fs::path& src, const fs::path& tgt) {
  fs::create_directories(tgt);
  for (const fs::directory_entry& entry : fs::directory_iterator(src)) {
    const fs::path to = tgt / entry.path().filename();
    if (entry.is_directory()) CopyTree(entry.path(), to);
    else fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

std::vector<std::string> FileHelper::GetAllFilesRelativePath(const std::string& rootPath, const std::string& searchPath) {
  std::vector<std::string> files;
  GetAllFiles(files, searchPath);
  for (std::string& f : files) {
    // The cut goes by length alone, so searchPath has to begin with rootPath in the same spelling.
    // With root "/res" or "/res/", "/res/ui/a.png" becomes "ui/a.png" either way, since one
    // leftover separator is dropped next.
    f.erase(0, std::min(rootPath.size(), f.size()));
    if (!f.empty() && (f.front() == '/' || f.front() == '\\')) f.erase(0, 1);
  }
  return files;
}

void FileHelper::GetAllFiles(std::vector<std::string>& files, const std::string& dir) {
  try {
    // Paths go straight into the caller's list, so those found before a failure remain in it. A
    // missing directory counts as a failure here, unlike in CleanDirectory.
    CollectFiles(dir, files);
  } catch (const fs::filesystem_error& e) {
    throw IOError("FileHelper: cannot list " + dir + ": " + e.code().message());
  }
}

void FileHelper::CleanDirectory(const std::string& dir, const std::vector<std::string>* ignoreFileList) {
  try {
    if (!fs::is_directory(dir)) return;
    // The listing is finished before anything is deleted, because it is unspecified whether an
    // iterator sees changes made to the directory during the walk.
    std::vector<fs::path> dirs, files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      (entry.is_directory() ? dirs : files).push_back(entry.path());
    }
    // The ignore list does not protect directories. For a link to a directory, remove_all removes
    // the link and leaves what it points to.
    for (const fs::path& d : dirs) fs::remove_all(d);
    for (const fs::path& f : files) {
      // Only the bare file name is compared, exactly and with case, so a list entry such as
      // "sub/a.txt" matches nothing.
      const std::string name = f.filename().string();
      if (ignoreFileList && std::find(ignoreFileList->begin(), ignoreFileList->end(), name) != ignoreFileList->end())
        continue;
      fs::remove(f);
    }
  } catch (const fs::filesystem_error& e) {
    throw IOError("FileHelper: cannot clean " + dir + ": " + e.code().message());
  }
}

void FileHelper::CopyDirectory(const std::string& srcDir, const std::string& tgtDir) {
  // Tested before the source is looked up, so equal paths raise the error even when the source is
  // missing.
  if (IsSameOrInside(srcDir, tgtDir)) throw ArgumentError("父目录不能拷贝到子目录！");
  if (!fs::is_directory(srcDir)) return;
  try {
    CopyTree(srcDir, tgtDir);
  } catch (const fs::filesystem_error& e) {
    throw IOError("FileHelper: cannot copy " + srcDir + " to " + tgtDir + ": " + e.code().message());
  }
}

void FileHelper::SaveDataWithBinaryModel(const std::string& filePath, ByteSpan buffer) {
  ReplaceAtomically(filePath, buffer);
}

// Writes the bytes exactly as given in each mode, without converting line ends or encoding.
void FileHelper::SaveDataWithTextModel(const std::string& path, ByteSpan bytes, FileMode fileModel) {
  switch (fileModel) {
    case FileMode::Create: ReplaceAtomically(path, bytes); return;
    case FileMode::Truncate:
      // The replacement would not insist on an existing file, so that is checked first. The check
      // sets no errno, hence the fixed ENOENT, which a directory at this path gets too.
      if (!fs::is_regular_file(path)) throw IOError(Describe("cannot truncate", path, ENOENT));
      ReplaceAtomically(path, bytes);
      return;
    // O_EXCL makes the existence test and the creation a single step, so two writers cannot both
    // succeed in creating the file.
    case FileMode::CreateNew: WriteInPlace(path, bytes, O_CREAT | O_EXCL); return;
    case FileMode::Open: WriteInPlace(path, bytes, 0); return;
    case FileMode::OpenOrCreate: WriteInPlace(path, bytes, O_CREAT); return;
    case FileMode::Append: WriteInPlace(path, bytes, O_CREAT | O_APPEND); return;
  }
  // Reached only by a number cast to FileMode that matches none of its members, since each case
  // returns or throws.
  throw ArgumentOutOfRangeError("FileHelper: unknown file mode");
}

ByteBuffer FileHelper::ReadData(const std::string& filePath) {
  FileDescriptor fd(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw IOError(Describe("cannot open", filePath, errno));
  ByteBuffer data;
  // The size is not asked for beforehand; chunks of 65536 bytes are appended until the end, so a
  // file that grows meanwhile is still read on.
  uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      // A signal interrupted the call before any byte arrived, so the read is simply repeated.
      if (errno == EINTR) continue;
      throw IOError(Describe("cannot read", filePath, errno));
    }
    // Zero means the end of the file; an empty file therefore gives an empty buffer, not an error.
    if (n == 0) return data;
    data.insert(data.end(), chunk, chunk + n);
  }
}

std::string FileHelper::GetCurrentFullPath() { return Application::persistentDataPath(); }

bool FileHelper::IsFileExists(const std::string& filePath) {
  // With an error code the test does not throw for file system errors: an unreadable path, like a
  // directory, just gives false.
  std::error_code ec;
  return fs::is_regular_file(filePath, ec);
}

void FileHelper::DeleteFile(const std::string& filePath) {
  std::error_code ec;
  // Also removes an empty directory of that name; one with contents raises IOError.
  fs::remove(filePath, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw IOError("FileHelper: cannot delete " + filePath + ": " + ec.message());
}

bool FileHelper::CopyFile(const std::string& sourcePath, const std::string& destinationPath) {
  if (!IsFileExists(sourcePath)) {
    Log::Error("源文件不存在：" + sourcePath);
    return false;
  }
  try {
    // The source is read completely into memory before the destination is touched, so a failed
    // read leaves the old destination as it was.
    ReplaceAtomically(destinationPath, ReadData(sourcePath));
    return true;
  } catch (const IOError& e) {
    Log::Error(std::string("文件复制时发生IO异常：") + e.what());
  } catch (const std::exception& e) {
    Log::Error(std::string("文件复制时发生异常：") + e.what());
  }
  return false;
}

}  // namespace nv1::game
