/*
 * Entry point: passes the arguments to Run and returns its exit status.
 */
#include "cli/commands.h"

int main(int argc, char** argv) {
  return qr2fr::cli::Run(argc, argv);
}
