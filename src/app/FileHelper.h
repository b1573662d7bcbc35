#pragma once
// Conveniences over the file system. Whole-file writes replace the target in one step (a
// temporary file beside it, flushed to disk, then renamed over it), so a crash or a full disk
// never leaves a half-written file where a good one was.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Bytes.h"

namespace nv1::game {

class FileHelper {
 public:
  // How SaveDataWithTextModel opens its file.
  enum class FileMode {
    CreateNew = 1,     // a new file; an existing one is an error
    Create = 2,        // a new file or a full replacement of the existing one
    Open = 3,          // an existing file, written from its start without truncating
    OpenOrCreate = 4,  // like Open, creating the file when missing
    Truncate = 5,      // a full replacement of an existing file; a missing one is an error
    Append = 6,        // added at the end, creating the file when missing
  };

  // Every file below searchPath (a directory's files, sorted, before its subdirectories),
  // each without its first rootPath.size() characters and then one leading '/' or '\'.
  static std::vector<std::string> GetAllFilesRelativePath(const std::string& rootPath, const std::string& searchPath);
  // Appends the paths of every file below dir, in the same order.
  static void GetAllFiles(std::vector<std::string>& files, const std::string& dir);
  // Deletes every subdirectory of dir with its contents, then every file whose name is not in
  // ignoreFileList (all files without a list). A missing dir is left alone.
  static void CleanDirectory(const std::string& dir, const std::vector<std::string>* ignoreFileList = nullptr);
  // Copies the tree, overwriting files, creating the target when missing. A target that is the
  // source or lies inside it raises ArgumentError "父目录不能拷贝到子目录！"; a missing source
  // copies nothing.
  static void CopyDirectory(const std::string& srcDir, const std::string& tgtDir);

  // Replaces the file with the bytes (atomically); IOError on failure, the old file intact.
  static void SaveDataWithBinaryModel(const std::string& filePath, ByteSpan buffer);
  // Writes the bytes as the mode says (Create and Truncate replace atomically); IOError on failure.
  static void SaveDataWithTextModel(const std::string& path, ByteSpan bytes, FileMode fileModel);
  // All bytes of the file; IOError when it cannot be read.
  static ByteBuffer ReadData(const std::string& filePath);
  // The persistent data directory.
  static std::string GetCurrentFullPath();
  static bool IsFileExists(const std::string& filePath);
  // A missing file is no error; one that cannot be removed raises IOError.
  static void DeleteFile(const std::string& filePath);
  // Copies, overwriting; logs and returns false on failure.
  static bool CopyFile(const std::string& sourcePath, const std::string& destinationPath);
};

}  // namespace nv1::game
