// Runs a built program of bin/ in a directory and collects its output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

struct ToolOutput {
  int status = -1;   // exit status, -1 when the program did not exit normally
  std::string out, err;
};

inline std::string ToolRun_ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs program (a path, or a name in bin/) with args in directory cwd.
inline ToolOutput ToolRun(const std::string &program, const std::vector<std::string> &args,
                          const std::string &cwd)
{
  const std::string path = program.find('/') == std::string::npos ? std::string(YLV_BIN_DIR) + "/" + program
                                                                  : program;
  const std::string outFile = cwd + "/.stdout", errFile = cwd + "/.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  ToolOutput result;
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
      result.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ToolRun_ReadFile(outFile);
  result.err = ToolRun_ReadFile(errFile);
  unlink(outFile.c_str());
  unlink(errFile.c_str());
  return result;
}

// The text without terminal escape sequences.
inline std::string ToolRun_Plain(const std::string &text)
{
  std::string plain;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\x1b') {
      while (i < text.size() && text[i] != 'm')
        i++;
      continue;
    }
    plain += text[i];
  }
  return plain;
}
