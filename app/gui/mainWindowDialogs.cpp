/*
 * Stands in for the campaign editors, reports and tools. Every request shows an information box
 * saying the window is not available. Where a result is expected it returns nullopt, which the
 * main window treats as a window not closed with OK, so the campaign list stays unchanged.
 */
#include "mainWindowDialogs.h"

#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar {

std::optional<EditedCampaign> UnavailableDialogs::AddCampaign(QWidget* parent, CampaignType,
                                                              const CampaignPreset&) {
  Unavailable(parent);
  return std::nullopt;
}

std::optional<EditedCampaign> UnavailableDialogs::EditCampaign(QWidget* parent, CampaignType,
                                                               std::int32_t) {
  Unavailable(parent);
  return std::nullopt;
}

std::optional<EditedCampaign> UnavailableDialogs::RunWizard(QWidget* parent) {
  Unavailable(parent);
  return std::nullopt;
}

void UnavailableDialogs::ShowCampaignReport(QWidget* parent, CampaignReport, std::int32_t,
                                            const QString&) {
  Unavailable(parent);
}

void UnavailableDialogs::ShowTotalReport(QWidget* parent, TotalReport) {
  Unavailable(parent);
}

void UnavailableDialogs::ShowTool(QWidget* parent, ToolWindow) {
  Unavailable(parent);
}

// All six requests share this one box.
void UnavailableDialogs::Unavailable(QWidget* parent) {
  boxes_.ShowInformation(parent, strings_.STR_WINDOW_NOT_AVAILABLE());
}

}  // namespace olvenar
