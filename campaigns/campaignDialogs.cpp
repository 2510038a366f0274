/*
 * Opens the campaign editors and the wizard for the main window. Each returns what the campaign
 * list needs once the operator accepts, or nothing when the dialog is cancelled. NewEditor chooses
 * the editor class from the campaign type. Any type without an editor falls back to the
 * UnavailableDialogs behaviour. Adding applies the preset before the dialog runs; editing loads
 * the stored row first.
 */
#include "campaignDialogs.h"

#include <memory>

#include "fileCamp.h"
#include "messageBoxes.h"
#include "promoCamp.h"
#include "textCamp.h"
#include "wizard.h"

namespace olvenar {

namespace {

// File, vCard and promotion types each get their own editor. Every other type gets null, which the
// callers treat as no editor.
std::unique_ptr<TCampaignEditor> NewEditor(const CampaignWindowServices& services,
                                           CampaignType type, QWidget* parent) {
  switch (type) {
    case ctFile:
      return std::make_unique<TfmFileCamp>(services, parent);
    case ctVCard:
      return std::make_unique<TfmTextCamp>(services, parent);
    case ctPromotion:
      return std::make_unique<TfmPromoCamp>(services, parent);
    default:
      return nullptr;
  }
}

// Edited is read only after an accept, and the editor accepts only once its save has committed.
std::optional<EditedCampaign> Run(TCampaignEditor& editor) {
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.Edited();
}

}  // namespace

std::optional<EditedCampaign> CampaignDialogs::AddCampaign(QWidget* parent, CampaignType type,
                                                           const CampaignPreset& preset) {
  const std::unique_ptr<TCampaignEditor> editor = NewEditor(services_, type, parent);
  if (!editor) return UnavailableDialogs::AddCampaign(parent, type, preset);
  // The preset's file goes only to the file editor, and only when a path was given.
  if (auto* file = dynamic_cast<TfmFileCamp*>(editor.get()); file && !preset.FilePath.isEmpty())
    file->SetChosenFile(preset.FilePath);
  if (auto* card = dynamic_cast<TfmTextCamp*>(editor.get())) card->FillFrom(preset);
  return Run(*editor);
}

std::optional<EditedCampaign> CampaignDialogs::EditCampaign(QWidget* parent, CampaignType type,
                                                            std::int32_t id) {
  const std::unique_ptr<TCampaignEditor> editor = NewEditor(services_, type, parent);
  if (!editor) return UnavailableDialogs::EditCampaign(parent, type, id);
  // Anything LoadCampaign raises leaves this method; the unique_ptr still frees the editor.
  editor->LoadCampaign(id);
  return Run(*editor);
}

std::optional<EditedCampaign> CampaignDialogs::RunWizard(QWidget* parent) {
  TfmWizard wizard(services_, parent);
  if (wizard.exec() != QDialog::Accepted) return std::nullopt;
  return wizard.Edited();
}

}  // namespace olvenar
