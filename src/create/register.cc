/*
 * Registers the claim-file, status-request, acknowledgment and HL7 handlers for 837 sources, plus
 * the CHECK source tool. The RunFileNames and Hl7Collector objects are made once here and captured
 * by shared pointer, so each call of their handlers in a run works on the same object. The
 * acknowledgment handler is registered with whole-file scope.
 */
#include "create/register.h"

#include <memory>

#include "create/check_tool.h"
#include "create/create_files.h"

namespace ardentix::create {

void RegisterCreate(Registry& registry) {
  using M = x12::DispatchMode;
  auto names = std::make_shared<RunFileNames>();
  auto hl7 = std::make_shared<Hl7Collector>();
  registry.AddHandler(
      {"837"}, {M::kClaimFiles, M::kStatusRequests},
      [names](x12::DispatchContext& part) { return CreateClaimFiles(part, *names); });
  registry.AddHandler({"837"}, {M::kOutput835}, CreateAcknowledgmentFile,
                      x12::PartScope::kWholeFile);
  registry.AddHandler({"837"}, {M::kHl7},
                      [hl7](x12::DispatchContext& part) { return CreateHl7File(part, *hl7); });
  registry.AddOutputKind({"CHECK", " - Parse CHECK.", M::kView, "CHECK", Writes::kSourceTool, "",
                          "", std::nullopt,
                          "validate each source; findings on standard output, status 3 if any"});
  registry.AddSourceTool("CHECK", CheckSourceTool);
}

}  // namespace ardentix::create
