/*
 * Shows a modal list of one folder's files and hands back the chosen path. Open reads the folder
 * once and requests the popup, Draw must then run each frame to show it, and the caller polls
 * TakeChoice, which yields each choice once.
 */
#include "editor/FilePicker.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <imgui.h>

#include "core/ContentName.h"
#include "core/Log.h"

namespace fs = std::filesystem;

void FilePicker::Open(std::string title, std::string folder, std::string extension) {
    mTitle = std::move(title);
    mFolder = std::move(folder);
    mEntries.clear();
    mSelected = -1;
    // Set before the folder is checked, so a refused folder still brings up the dialog, with an
    // empty list.
    mOpen = true;
    // ImGui wants OpenPopup called once, at the same ID level as BeginPopupModal, so it is left to
    // Draw.
    mOpenRequested = true;
    // A folder that leads out of Data is not listed, nor a file that does.
    if (Report refused; !ContentName::KeptInData(mFolder, "listed", refused))
        return;
    std::error_code ec;
    for (fs::directory_iterator it(mFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from `ec`, so that one unreadable entry does not end the listing.
        std::error_code kind;
        Report out;
        if (it->is_regular_file(kind) && it->path().extension() == extension &&
            ContentName::StaysInData(it->path().string(), out))
            mEntries.push_back(it->path().filename().string());
    }
    // Names read before the error stay in the list.
    if (ec)
        Log::Line() << "Cannot list \"" << mFolder << "\": " << ec.message();
    std::sort(mEntries.begin(), mEntries.end());
}

void FilePicker::Choose(const std::string& path) {
    mChoice = path;
    mHasChoice = true;
    mOpen = false;
}

void FilePicker::Cancel() { mOpen = false; }

bool FilePicker::TakeChoice(std::string& path) {
    if (!mHasChoice)
        return false;
    mHasChoice = false;
    path = std::move(mChoice);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    mChoice.clear();
    return true;
}

void FilePicker::Draw() {
    if (!mOpen || ImGui::GetCurrentContext() == nullptr)
        return;
    if (mOpenRequested) {
        ImGui::OpenPopup(mTitle.c_str());
        mOpenRequested = false;
    }
    ImGui::SetNextWindowSize(ImVec2(480.0f, 360.0f), ImGuiCond_Appearing);
    bool open = true;
    // EndPopup may be called only when this returned true, hence the early return.
    if (!ImGui::BeginPopupModal(mTitle.c_str(), &open)) {
        // Closed by its title-bar button or by Escape.
        if (!open || !ImGui::IsPopupOpen(mTitle.c_str()))
            mOpen = false;
        return;
    }
    ImGui::TextUnformatted(mFolder.c_str());
    // The negative height leaves one row below the list for the buttons.
    ImGui::BeginChild("##files", ImVec2(0.0f, -ImGui::GetFrameHeightWithSpacing()), true);
    for (int i = 0; i < static_cast<int>(mEntries.size()); ++i) {
        if (ImGui::Selectable(mEntries[i].c_str(), mSelected == i, ImGuiSelectableFlags_AllowDoubleClick)) {
            mSelected = i;
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                Choose((fs::path(mFolder) / mEntries[i]).string());
        }
    }
    ImGui::EndChild();
    // Computed after the list, so a selection made in this frame already enables the button.
    const bool canOpen = mSelected >= 0 && mSelected < static_cast<int>(mEntries.size());
    if (!canOpen)
        ImGui::BeginDisabled();
    if (ImGui::Button("Open") && canOpen)
        Choose((fs::path(mFolder) / mEntries[mSelected]).string());
    if (!canOpen)
        ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        Cancel();
    // Choose and Cancel only clear mOpen; the popup itself must be closed here, between its begin
    // and end.
    if (!mOpen || !open) {
        mOpen = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
