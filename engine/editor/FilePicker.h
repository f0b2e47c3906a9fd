#pragma once
#include <string>
#include <vector>

// The editor's open-file dialog: a modal ImGui window listing the files of one folder with one
// extension. Open asks for it; Draw shows it on the editor frames; the chosen path is taken once,
// on a later frame, with TakeChoice.
class FilePicker {
public:
    // Lists `folder` (files ending in `extension`) and shows the dialog from the next Draw on.
    void Open(std::string title, std::string folder, std::string extension);
    bool IsOpen() const { return mOpen; }
    // Draws the dialog while it is open. Needs a current ImGui frame.
    void Draw();
    // What a double-click or "Open" on an entry does: the path is delivered and the dialog closes.
    void Choose(const std::string& path);
    void Cancel();
    // True once per choice, with the chosen path.
    bool TakeChoice(std::string& path);

    const std::vector<std::string>& Entries() const { return mEntries; }

private:
    std::string mTitle;
    std::string mFolder;
    std::vector<std::string> mEntries;
    int mSelected = -1;
    bool mOpen = false;
    bool mOpenRequested = false;
    bool mHasChoice = false;
    std::string mChoice;
};
