// The campaign editors and the wizard as the main window opens them; its other windows are not
// part of this version yet.
#pragma once

#include "campaignEditor.h"
#include "mainWindowDialogs.h"

namespace olvenar {

class CampaignDialogs : public UnavailableDialogs {
 public:
  explicit CampaignDialogs(const CampaignWindowServices& services)
      : UnavailableDialogs(services.Strings, services.Boxes), services_(services) {}

  std::optional<EditedCampaign> AddCampaign(QWidget* parent, CampaignType type,
                                            const CampaignPreset& preset) override;
  std::optional<EditedCampaign> EditCampaign(QWidget* parent, CampaignType type,
                                             std::int32_t id) override;
  std::optional<EditedCampaign> RunWizard(QWidget* parent) override;

 private:
  CampaignWindowServices services_;
};

}  // namespace olvenar
