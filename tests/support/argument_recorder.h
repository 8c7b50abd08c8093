// A stand-in for an outside program: a script that writes its arguments,
// one a line, to a record file, in a fresh current folder on the fake host.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/fake_host.h"
#include "tests/support/temporary_folder.h"

namespace duvo::testing {

class ArgumentRecorderTest : public MachineTest {
 protected:
  // Writes the recorder at name (folders made as needed) and gives its path.
  std::filesystem::path WriteRecorder(const std::filesystem::path& name) {
    std::filesystem::path path = folder.path() / name;
    std::filesystem::create_directories(path.parent_path());
    folder.write(path,
                 "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > '" +
                     record().string() + "'\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  std::filesystem::path record() const { return folder.path() / "record.txt"; }

  CurrentTemporaryFolder folder;
};

}  // namespace duvo::testing
