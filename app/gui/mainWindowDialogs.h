// The windows the main window opens for campaigns, reports and tools. The main window only asks
// for them and shows what an editor stored; tests answer in their place.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "dbCampaigns.h"

class QWidget;

namespace olvenar {

class MessageBoxes;
class TStrings;

// The campaign types as CAMPAIGNS_TYPE stores them.
using olvenar::db::CampaignType;
using olvenar::db::ctFile;
using olvenar::db::ctPromotion;
using olvenar::db::ctVCard;

// What an editor closed with OK tells the campaign list.
struct EditedCampaign {
  std::int32_t Id = 0;  // the new campaign's id when it was added
  QString Name;
  int Type = ctFile;  // the wizard's choice; the editors' own type otherwise
  int Schedule = 0;   // 0 continuous, 1 date and time, 2 days of the week
  bool Enabled = false;
};

// What a new campaign's editor starts with: a dropped file, or the boxes of a dropped vCard.
struct CampaignPreset {
  QString FilePath;
  QString Company;
  QString Url;
  QString Phone;
  QString Message;
};

enum class CampaignReport { Processed, Ignored, Rejected, TemporaryBlackList, Log, Statistics };
enum class TotalReport { Log, Chart, Statistics };
enum class ToolWindow { SendToDevice, BlackList, WhiteList, CheckCoupon, Settings };

class MainWindowDialogs {
 public:
  virtual ~MainWindowDialogs() = default;
  // Each runs its window modally; nullopt when it was not closed with OK.
  virtual std::optional<EditedCampaign> AddCampaign(QWidget* parent, CampaignType type,
                                                    const CampaignPreset& preset) = 0;
  virtual std::optional<EditedCampaign> EditCampaign(QWidget* parent, CampaignType type,
                                                     std::int32_t id) = 0;
  virtual std::optional<EditedCampaign> RunWizard(QWidget* parent) = 0;
  virtual void ShowCampaignReport(QWidget* parent, CampaignReport report, std::int32_t id,
                                  const QString& campaignName) = 0;
  virtual void ShowTotalReport(QWidget* parent, TotalReport report) = 0;
  virtual void ShowTool(QWidget* parent, ToolWindow tool) = 0;
};

// Until the editors, reports and tools are part of the program, each says so in a box.
class UnavailableDialogs : public MainWindowDialogs {
 public:
  UnavailableDialogs(TStrings& strings, MessageBoxes& boxes) : strings_(strings), boxes_(boxes) {}

  std::optional<EditedCampaign> AddCampaign(QWidget* parent, CampaignType,
                                            const CampaignPreset&) override;
  std::optional<EditedCampaign> EditCampaign(QWidget* parent, CampaignType, std::int32_t) override;
  std::optional<EditedCampaign> RunWizard(QWidget* parent) override;
  void ShowCampaignReport(QWidget* parent, CampaignReport, std::int32_t, const QString&) override;
  void ShowTotalReport(QWidget* parent, TotalReport) override;
  void ShowTool(QWidget* parent, ToolWindow) override;

 private:
  void Unavailable(QWidget* parent);

  TStrings& strings_;
  MessageBoxes& boxes_;
};

}  // namespace olvenar
