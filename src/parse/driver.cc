/*
 * Builds a ParseRequest from the four start-up parameters and hands it to RunParse, either
 * unattended with an error stream and standard output or from the menu without either.
 */
#include "parse/driver.h"

#include <iostream>

namespace ardentix::parse {

int RunUnattended(const std::array<std::string, 4>& parameters, const std::string& working_folder,
                  const std::string& base_folder, const Registry& registry, ui::Ui& ui,
                  std::FILE* err) {
  ParseRequest request;
  request.type = parameters[0];
  request.source = parameters[1];
  request.destination = parameters[2];
  request.options = parameters[3];
  request.working_folder = working_folder;
  request.base_folder = base_folder;
  request.err = err;
  request.out = &std::cout;
  // Only the exit status leaves the unattended run; the caller does not receive the outcome's log
  // text, summary or notes.
  return RunParse(request, registry, ui).exit_status;
}

void RunFromMenu(const std::array<std::string, 4>& parameters, const std::string& working_folder,
                 const std::string& base_folder, const Registry& registry, ui::Ui& ui) {
  // The menu request leaves err and out null, so a run started here prints no note and no
  // standard-output text, and its outcome is discarded.
  ParseRequest request;
  request.type = parameters[0];
  request.source = parameters[1];
  request.destination = parameters[2];
  request.options = parameters[3];
  request.working_folder = working_folder;
  request.base_folder = base_folder;
  (void)RunParse(request, registry, ui);
}

}  // namespace ardentix::parse
