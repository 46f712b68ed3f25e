#include "transactions/status_handler.h"

#include <utility>

namespace ardentix::transactions {

std::optional<ReportForm> ReportFormOf(x12::DispatchMode mode) {
  switch (mode) {
    case x12::DispatchMode::kReportText:
      return ReportForm::kText;
    case x12::DispatchMode::kReportHtml:
      return ReportForm::kHtml;
    case x12::DispatchMode::kReportRtf:
      return ReportForm::kRtf;
    case x12::DispatchMode::kReportPdf:
      return ReportForm::kPdf;
    default:
      return std::nullopt;
  }
}

HandlerInput InputFromContext(x12::DispatchContext& c, ui::Ui& ui, PdfWriter* pdf,
                              std::filesystem::path working_folder, WindowActions actions) {
  return HandlerInput{.list = c.list,
                      .index = c.index,
                      .transaction_type = c.transaction_type,
                      .mode = c.mode,
                      .ui = ui,
                      .pdf = pdf,
                      .spec = c.spec,
                      .file_name = c.file_name,
                      .dialog_folder = c.dialog_folder,
                      .base_folder = c.base_folder,
                      .working_folder = std::move(working_folder),
                      .field_lists = &c.field_lists,
                      .join = c.join,
                      .actions = std::move(actions)};
}

}  // namespace ardentix::transactions
