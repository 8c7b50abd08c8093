#include "platform/hosts/hosts.h"
#include "shell/program_description.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  return duvo::Launch(argc, argv, duvo::RunDuvo, duvo::DuvoDescription());
}
