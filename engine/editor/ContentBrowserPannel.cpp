/*
 * Shows the folder tree under Data as a grid of icons and changes its files on request. mCurrent
 * is the folder shown and mEntries the last listing of it; Refresh rebuilds that listing after a
 * change, after a move to another folder and about once a second from Draw. Draw walks mEntries by
 * reference, so clicks that would rebuild the list are kept in the mPending fields and carried out
 * after the grid. Menu choices go through Run; deletes, and renames of files that other content
 * names, first put a question whose answer calls Delete or Rename. Links are checked before a
 * folder is entered or changed, so that work stays inside Data.
 */
#include "editor/ContentBrowserPannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "core/ContentName.h"
#include "core/Input.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "editor/ContentReferrers.h"
#include "editor/DrawnName.h"
#include "editor/FileOpener.h"
#include "editor/ImGuiPannel.h"
#include "graphics/Texture.h"

namespace fs = std::filesystem;

namespace {
// Relative to the working directory. mCurrent starts as this path and grows by appended names, so
// comparisons with it and with the two folders below compare path text and do not look at the
// disk.
const fs::path kRoot = "Data";
const fs::path kTextures = fs::path("Data") / "Textures";
// Where the script build looks for scripts.
const fs::path kScripts = fs::path("Data") / "Scripts";
constexpr const char* kScriptTemplate = "./Templates/New Script.cpp";
// The name of a new script and of its class in the template.
constexpr const char* kScriptName = "NewScript";
constexpr float kIconSize = 100.0f;
// Bounds how long a file added or removed by another program can go unnoticed: Draw lists the
// folder again once this much editor time has passed.
constexpr float kRefreshSeconds = 1.0f;
constexpr int kEnter = 257;
constexpr int kEscape = 256;
// The delete question lists at most this many of a folder's files.
constexpr size_t kListedFiles = 12;

// Whether the path, with every link on it followed, lies inside Data/.
bool LiesInsideRoot(const fs::path& path) {
    // Only the yes or no is used here; the callers word their own message, so the reason collected
    // in it is dropped.
    Report why;
    return ContentName::StaysInData(path.string(), why);
}

// Widened to pointer size first, because the id is narrower than a pointer on 64-bit platforms and
// a direct cast would draw a size warning.
ImTextureID TextureId(unsigned name) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)); }
} // namespace

// The host is borrowed and may be null, in which case messages go to the log. It has to be set
// before the body runs, since Refresh may already report that Data cannot be listed.
ContentBrowserPannel::ContentBrowserPannel(ImGuiPannel* host)
    : mHost(host), mCurrent(kRoot), mFileIcon(new Texture("./Data/Textures/file.png")),
      mFolderIcon(new Texture("./Data/Textures/folder-icon.png")) {
    Refresh();
}

// The cache owns the thumbnails. The pointers in mEntries refer to the same textures and must not
// be deleted as well.
ContentBrowserPannel::~ContentBrowserPannel() {
    delete mFileIcon;
    delete mFolderIcon;
    for (auto& [name, texture] : mThumbnails)
        delete texture;
}

// The factor is 1/116, and the cast drops the fraction: a width of 500 gives 4.31, so 4 columns. A
// narrow or negative width would give zero or less, and the grid needs at least one column.
int ContentBrowserPannel::ColumnCount(float width) {
    const int columns = static_cast<int>(width * 0.00862069f);
    return columns < 1 ? 1 : columns;
}

// Built on the first call and kept until the program ends. Since there is one object for all
// browsers, clearing it in Enter or Back empties the search everywhere.
ImGuiTextFilter& ContentBrowserPannel::Filter() {
    static ImGuiTextFilter filter;
    return filter;
}

// Counts the NUL that c_str() guarantees after the text, so "a.png" becomes 6 bytes. DrawEntry
// sends the same bytes when an entry is dragged.
std::string ContentBrowserPannel::Payload(const std::string& name) {
    return std::string(name.c_str(), name.size() + 1);
}

bool ContentBrowserPannel::AtRoot() const { return mCurrent == kRoot; }

void ContentBrowserPannel::Report(const std::string& line) {
    if (mHost != nullptr)
        mHost->ConsoleLine(line);
    else
        Log::Line() << line;
}

// Rebuilds mEntries from scratch, so references and pointers to entries do not survive this call.
// The timer restarts even when listing fails; a folder that cannot be read is then reported about
// once a second and not in every frame.
void ContentBrowserPannel::Refresh() {
    mSinceRefresh = 0.0f;
    mEntries.clear();
    std::error_code ec;
    for (fs::directory_iterator it(mCurrent, ec), end; !ec && it != end; it.increment(ec)) {
        // A save's temporary file or journal is no content of the game.
        if (SaveFile::IsTemporary(it->path().filename().string()))
            continue;
        // Kept apart from ec, which ends the loop: one entry whose type cannot be read, such as a
        // link that leads nowhere, must not cut the listing short. The folder test follows links,
        // so a link to a folder is listed as a folder.
        std::error_code kind;
        Entry entry{it->path().filename().string(), it->is_directory(kind), nullptr};
        entry.outside = it->is_symlink(kind) && !LiesInsideRoot(it->path());
        mEntries.push_back(std::move(entry));
    }
    // Entries read before the failure stay in the list and are still sorted and shown.
    if (ec)
        Report("Content Browser: cannot list \"" + mCurrent.string() + "\": " + ec.message());
    // Folders come first, then names in byte order, so "Zebra.txt" stands before "apple.txt".
    std::sort(mEntries.begin(), mEntries.end(),
              [](const Entry& a, const Entry& b) { return a.folder != b.folder ? a.folder : a.name < b.name; });
    // The new entries start without a thumbnail. Taking loaded ones from the cache here keeps them
    // on screen; otherwise EntryTexture would hand them back one per frame and the rest would show
    // the file icon meanwhile.
    if (mCurrent == kTextures) {
        for (Entry& entry : mEntries) {
            auto found = mThumbnails.find(entry.name);
            entry.thumbnail = found != mThumbnails.end() ? found->second : nullptr;
        }
    }
}

bool ContentBrowserPannel::Shows(const Entry& entry) const { return Filter().PassFilter(entry.name.c_str()); }

std::vector<std::string> ContentBrowserPannel::VisibleNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : mEntries)
        if (Shows(entry))
            names.push_back(entry.name);
    return names;
}

// The name must be a single plain component before it is joined to the path, so ".." cannot climb
// out. When a check refuses, the browser stays where it was, but the selection is already gone.
void ContentBrowserPannel::Enter(const std::string& folder) {
    ClearSelection();
    if (!ContentName::IsPlain(folder))
        return;
    if (!LiesInsideRoot(mCurrent / folder)) {
        Report("Content Browser: \"" + (mCurrent / folder).string() +
               "\" is a link that leads out of Data; it is not entered");
        return;
    }
    mCurrent /= folder;
    // A search typed for one folder would hide the next one's entries.
    Filter().Clear();
    Refresh();
}

// Asked again before a change although Enter has checked the folder, because a folder on disk can
// be replaced by a link after it was entered.
bool ContentBrowserPannel::InsideRoot(const std::string& what) {
    if (LiesInsideRoot(mCurrent))
        return true;
    Report("Content Browser: " + what + " refused: \"" + mCurrent.string() + "\" leads out of Data");
    return false;
}

// Works on the path text alone, so it also leads out of a folder that has since been removed. It
// must stop at the root: the parent of "Data" is an empty path.
void ContentBrowserPannel::Back() {
    ClearSelection();
    if (AtRoot())
        return;
    mCurrent = mCurrent.parent_path();
    Filter().Clear();
    Refresh();
}

// Keeps a copy of the name and no pointer to the entry, so the selection outlives the next
// Refresh.
void ContentBrowserPannel::Select(const std::string& name) {
    mSelected = true;
    mSelectedName = name;
}

// Only prepares the state. DrawEntry then shows the field in place of the label of the entry whose
// name equals mSelectedName, and uses up mRenameFocus in the first frame.
void ContentBrowserPannel::StartRename() {
    if (!mSelected)
        return;
    mRenaming = true;
    mRenameFocus = true;
    mRenameBuffer = mSelectedName;
}

// Also empties the two strings that Delete and Rename are usually called with, which is why those
// methods work on copies.
void ContentBrowserPannel::ClearSelection() {
    mRenaming = false;
    mSelectedName.clear();
    mRenameBuffer.clear();
    mSelected = false;
}

namespace {
// Whether nothing is at the path: a link counts, even one that leads nowhere.
bool Free(const fs::path& path) {
    // A failure other than "not found", such as a denied permission, gives another type, so a path
    // that cannot be examined counts as taken.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}
} // namespace

// Tries 100 names: "newFile.txt", then "newFile(1).txt" up to "newFile(99).txt". The answer holds
// only for the moment of the check and reserves nothing, so the caller's own creation step has to
// cope with a name taken meanwhile.
fs::path ContentBrowserPannel::FreePath(const std::string& base, const std::string& ext) const {
    fs::path candidate = mCurrent / (base + ext);
    if (Free(candidate))
        return candidate;
    for (int n = 1; n <= 99; ++n) {
        candidate = mCurrent / (base + "(" + std::to_string(n) + ")" + ext);
        if (Free(candidate))
            return candidate;
    }
    return {};
}

bool ContentBrowserPannel::OffersScript() const { return mCurrent == kRoot || mCurrent == kScripts; }

bool ContentBrowserPannel::CreateScript() {
    if (!OffersScript() || !InsideRoot("Create Script"))
        return false;
    // Scripts are built from Data/Scripts only: the folder is made when the content has none.
    std::error_code ec;
    // A folder that already exists is no error here, so ec is set only when the folder could not
    // be provided.
    fs::create_directories(kScripts, ec);
    if (ec) {
        Report("Content Browser: cannot create the folder \"" + kScripts.string() + "\": " + ec.message());
        return false;
    }
    // A script's name is its file's stem, letters, digits and '_' only: "NewScript", then
    // "NewScript1" to "NewScript99".
    std::string name;
    // FreePath is not used because its "(1)" could not be part of a class name. The loop ends at
    // the first free name; if all 100 are taken, name stays empty.
    for (int n = 0; n <= 99 && name.empty(); ++n) {
        const std::string candidate = kScriptName + (n == 0 ? std::string() : std::to_string(n));
        if (Free(kScripts / (candidate + ".cpp")))
            name = candidate;
    }
    if (name.empty()) {
        Report("Content Browser: no free name for a new script in \"" + kScripts.string() + "\"");
        return false;
    }
    // A file that does not open leaves the text empty, so one check covers a missing and an empty
    // template. The replacement below resumes after each inserted name: "NewScript1" contains
    // "NewScript", and searching from the same place would find it again forever.
    std::ifstream in(kScriptTemplate, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.empty()) {
        Report(std::string("Content Browser: the script template \"") + kScriptTemplate + "\" is missing or empty");
        return false;
    }
    // Each script's class is named after the script: two libraries exporting one class name would
    // share its code once both are loaded.
    for (size_t at = text.find(kScriptName); at != std::string::npos; at = text.find(kScriptName, at + name.size()))
        text.replace(at, std::strlen(kScriptName), name);
    // The :: on the next line picks the global type, because inside a member the plain name Report
    // means the method.
    const fs::path target = kScripts / (name + ".cpp");
    ::Report written;
    const bool made = SaveFile::Write(target.string(), text, written);
    // Done on failure too, since the Scripts folder may have been made by then and should show up
    // in the root.
    Refresh();
    if (!made) {
        Report("Content Browser: cannot create \"" + target.string() + "\": " + written.Text());
        return false;
    }
    Report("Content Browser: created the script " + name + " (" + target.string() + ")");
    return true;
}

bool ContentBrowserPannel::CreateFile() {
    if (!InsideRoot("Create File"))
        return false;
    const fs::path target = FreePath("newFile", ".txt");
    if (target.empty()) {
        Report("Content Browser: no free name for a new file in \"" + mCurrent.string() + "\"");
        return false;
    }
    // Made only where nothing is, never through a link that appeared since.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Creating the file was all the descriptor was for: it is closed unwritten, and the new file
    // is empty.
    const bool made = fd >= 0;
    if (made)
        ::close(fd);
    Refresh();
    if (!made) {
        Report("Content Browser: cannot create \"" + target.string() + "\"");
        return false;
    }
    return true;
}

bool ContentBrowserPannel::CreateFolder() {
    if (!InsideRoot("Create Folder"))
        return false;
    const fs::path target = FreePath("New Folder", "");
    if (target.empty()) {
        Report("Content Browser: no free name for a new folder in \"" + mCurrent.string() + "\"");
        return false;
    }
    std::error_code ec;
    fs::create_directory(target, ec);
    Refresh();
    if (ec) {
        Report("Content Browser: cannot create \"" + target.string() + "\": " + ec.message());
        return false;
    }
    return true;
}

// Acts at once on an entry of whatever folder is current; AskDelete is the way in that puts the
// question first.
bool ContentBrowserPannel::Delete(std::string name) {
    ClearSelection();
    if (!ContentName::IsPlain(name)) {
        Report("Content Browser: cannot delete \"" + ContentName::Shown(name) + "\": not a plain name");
        return false;
    }
    // A link is removed itself, never what it leads to.
    if (!InsideRoot("Delete"))
        return false;
    const fs::path target = mCurrent / name;
    std::error_code ec;
    // Looks at the entry itself, so a link to a folder is not a folder here and takes the single
    // remove below, not remove_all. If its state cannot be read, ec stays set, nothing is removed
    // and the error is reported.
    const bool folder = fs::is_directory(fs::symlink_status(target, ec));
    if (folder)
        fs::remove_all(target, ec);
    else if (!ec)
        fs::remove(target, ec);
    Refresh();
    if (ec) {
        Report("Content Browser: cannot delete \"" + ContentName::Shown(target.string()) + "\": " + ec.message());
        return false;
    }
    return true;
}

// Checks the name and the entry first, so no question is put about something that is not there,
// then words it for a folder, a link or a file. Nothing is deleted before the answer.
void ContentBrowserPannel::AskDelete(std::string name) {
    ClearSelection();
    if (!ContentName::IsPlain(name)) {
        Report("Content Browser: cannot delete \"" + ContentName::Shown(name) + "\": not a plain name");
        return;
    }
    const fs::path folder = mCurrent;
    const fs::path target = folder / name;
    const std::string shownTarget = ContentName::Shown(target.generic_string());
    std::error_code ec;
    // Only what is there is asked about (a name too long for the file system is not).
    const fs::file_status status = fs::symlink_status(target, ec);
    if (status.type() == fs::file_type::not_found || ec) {
        Report("Content Browser: cannot delete \"" + shownTarget +
               "\": " + (ec && status.type() != fs::file_type::not_found ? ec.message() : "it does not exist"));
        return;
    }
    std::string text;
    if (fs::is_directory(status)) {
        std::vector<std::string> files;
        size_t count = 0;
        for (auto it = fs::recursive_directory_iterator(target, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_directory(ec))
                continue;
            // Counting goes on after the list is full, so the question can give the full number:
            // with 15 files, 12 are listed and the last line says "... and 3 more".
            if (++count <= kListedFiles)
                files.push_back(ContentName::Shown(fs::relative(it->path(), folder, ec).generic_string()));
        }
        text = "Delete the folder " + shownTarget + " and the " + std::to_string(count) +
               (count == 1 ? " file" : " files") + " in it?\n";
        for (const std::string& file : files)
            text += "    " + file + "\n";
        if (count > files.size())
            text += "    ... and " + std::to_string(count - files.size()) + " more\n";
    } else if (fs::is_symlink(status)) {
        text = "Delete the link " + shownTarget + "? Only the link goes; what it leads to stays.\n";
    } else {
        text = "Delete the file " + shownTarget + "?\n";
        // For "wood.png" the stem is "wood", the form in which the referring content files are
        // searched for.
        const std::string stem = fs::path(name).stem().string();
        text += ReferrerLines(ContentReferrers(kRoot, stem, target), stem, kListedFiles);
    }
    text += "This cannot be undone.";
    // Answer 0 stands for the first button. The folder and the name are captured by value because
    // the selection is already cleared and the browser may move on; the object itself is captured
    // by pointer and has to exist when the answer comes.
    QWQuestionBox(kDeleteCaption, text, {"Delete", "Cancel"}, [this, folder, name](int answer) {
        if (answer != 0)
            return;
        // The name means something only together with its folder. Without this check, an answer
        // given after moving on would delete an entry of the same name in the new folder.
        if (mCurrent != folder) {
            Report("Content Browser: \"" + ContentName::Shown(name) + "\" not deleted: the browser left " +
                   ContentName::Shown(folder.generic_string()));
            return;
        }
        Delete(name);
    });
}

// Asks only when the stem of a regular file changes and some content file refers to it. "wood.png"
// to "wood.jpg" keeps the stem "wood" and is renamed at once. Names that are not plain also go
// straight to Rename, which refuses and reports them.
void ContentBrowserPannel::AskRename(std::string from, std::string to) {
    const fs::path folder = mCurrent;
    const std::string stem = fs::path(from).stem().string();
    std::error_code ec;
    std::vector<std::string> files;
    if (ContentName::IsPlain(from) && ContentName::IsPlain(to) && fs::path(to).stem() != stem &&
        fs::is_regular_file(fs::symlink_status(folder / from, ec)))
        files = ContentReferrers(kRoot, stem, folder / from);
    if (files.empty()) {
        Rename(std::move(from), std::move(to));
        return;
    }
    ClearSelection();
    const std::string text =
        "Rename " + (folder / from).generic_string() + " to " + to + "?\n" + ReferrerLines(files, stem, kListedFiles);
    QWQuestionBox(kRenameCaption, text, {"Rename", "Cancel"}, [this, folder, from, to](int answer) {
        if (answer != 0)
            return;
        // As with deleting, Rename joins both names to the current folder, so the answer counts
        // only while that is still the folder asked about.
        if (mCurrent != folder) {
            Report("Content Browser: \"" + ContentName::Shown(from) + "\" not renamed: the browser left " +
                   ContentName::Shown(folder.generic_string()));
            return;
        }
        Rename(from, to);
    });
}

// The checks run in order and the first that fails gives the reason reported. Nothing on disk is
// touched until they have all passed.
bool ContentBrowserPannel::Rename(std::string from, std::string to) {
    ClearSelection();
    // The name left as it was: no rename, nothing to say.
    if (from == to)
        return false;
    const fs::path target = mCurrent / to;
    std::error_code ec;
    std::string refused;
    if (!ContentName::IsPlain(from) || !ContentName::IsPlain(to))
        refused = "the new name must be a plain name without \"/\", \"..\" or a control character";
    else if (!LiesInsideRoot(mCurrent))
        refused = "\"" + mCurrent.string() + "\" leads out of Data";
    else if (fs::exists(fs::symlink_status(target, ec)))
        refused = "\"" + to + "\" exists";
    if (!refused.empty()) {
        Report("Content Browser: rename of \"" + ContentName::Shown(from) + "\" to \"" + ContentName::Shown(to) +
               "\" refused: " + refused);
        return false;
    }
    // On POSIX systems a rename silently replaces an existing file, so the check for an existing
    // target has to come before it. The call sets ec afresh; a "not found" left by that check does
    // not count as a failure.
    fs::rename(mCurrent / from, target, ec);
    Refresh();
    if (ec) {
        Report("Content Browser: cannot rename \"" + ContentName::Shown(from) + "\" to \"" + ContentName::Shown(to) +
               "\": " + ec.message());
        return false;
    }
    return true;
}

// Put together anew for each frame the menu is open, so the labels follow the selection. Without
// one, only the items that create something are offered.
std::vector<ContentBrowserPannel::MenuItem> ContentBrowserPannel::ContextMenu() const {
    std::vector<MenuItem> items;
    if (OffersScript())
        items.push_back({Action::CreateScript, "Create Script"});
    items.push_back({Action::CreateFile, "Create File"});
    items.push_back({Action::CreateFolder, "Create Folder"});
    if (mSelected) {
        std::error_code ec;
        const bool folder = fs::is_directory(mCurrent / mSelectedName, ec);
        items.push_back({Action::Delete, (folder ? "Delete Folder: " : "Delete File: ") + mSelectedName});
        items.push_back({Action::Rename, (folder ? "Rename Folder: " : "Rename File: ") + mSelectedName});
    }
    return items;
}

void ContentBrowserPannel::Run(Action action) {
    switch (action) {
    case Action::CreateScript:
        CreateScript();
        break;
    case Action::CreateFile:
        CreateFile();
        break;
    case Action::CreateFolder:
        CreateFolder();
        break;
    case Action::Delete:
        // The name is passed by value, so AskDelete can clear the selection and still have it.
        if (mSelected)
            AskDelete(mSelectedName);
        break;
    case Action::Rename:
        StartRename();
        break;
    }
}

// The flag is shared by all entries drawn in one frame, which spreads slow loading out: with five
// new images, each frame loads one and the others show the file icon until their turn. Entries
// hidden by the filter are not drawn and so load nothing.
unsigned ContentBrowserPannel::EntryTexture(Entry& entry, bool inTextures, bool& thumbnailLoaded) {
    if (!inTextures || entry.folder)
        return entry.folder ? mFolderIcon->getID() : mFileIcon->getID();
    if (entry.thumbnail == nullptr && !thumbnailLoaded) {
        // At most one thumbnail is loaded per frame; the cache keeps it while the editor runs.
        Texture*& cached = mThumbnails[entry.name];
        if (cached == nullptr)
            cached = new Texture("./Data/Textures/" + entry.name);
        entry.thumbnail = cached;
        thumbnailLoaded = true;
    }
    return entry.thumbnail != nullptr ? entry.thumbnail->getID() : mFileIcon->getID();
}

// The name serves as the ImGui id, since many entries use the same icon texture and their buttons
// would otherwise clash. Names are unique within a folder.
void ContentBrowserPannel::DrawEntry(Entry& entry, bool inTextures, bool& thumbnailLoaded) {
    ImGui::PushID(entry.name.c_str());
    const unsigned texture = EntryTexture(entry, inTextures, thumbnailLoaded);
    // The icon and its label are one entry: a click on either is about this entry.
    ImGui::BeginGroup();
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    ImGui::ImageButton(TextureId(texture), ImVec2(kIconSize, kIconSize), ImVec2(1.0f, 0.0f), ImVec2(0.0f, 1.0f));
    // ImGui ties a drag source to the item submitted last, so this has to follow the button
    // directly.
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoPreviewTooltip)) {
        ImGui::SetDragDropPayload(kPayloadType, entry.name.c_str(), entry.name.size() + 1);
        ImGui::EndDragDropSource();
    }
    ImGui::PopStyleColor();
    // Read once, so Escape below can clear the selection while the rest of this frame still treats
    // the entry as being renamed.
    const bool renaming = mRenaming && mSelectedName == entry.name;
    if (renaming) {
        ImGui::SetNextItemWidth(110.0f);
        // Typing goes to the field as soon as it shows.
        if (mRenameFocus) {
            ImGui::SetKeyboardFocusHere();
            mRenameFocus = false;
        }
        DrawnName::Field("##rename", mRenameBuffer);
        // Enter only sets a flag, because a rename refreshes the list that Draw is still walking.
        // Escape can act at once: clearing the selection leaves the list alone.
        if (Input::KeyPressed(kEnter, -1))
            mPendingRename = true;
        else if (Input::KeyPressed(kEscape, -1))
            ClearSelection();
    } else {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(DrawnName::Of(entry.name));
        if (entry.outside)
            ImGui::TextDisabled("(link out of Data)");
        ImGui::PopTextWrapPos();
    }
    // After this call the last item is the whole group, and its rectangle is what the hover test
    // below reads. An item drawn in between would change that rectangle.
    ImGui::EndGroup();
    // The icon being pressed (the second click of a double click) still counts as the entry hovered.
    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup |
                                                ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                         ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // The flag tells Draw that this click belonged to an entry; without it, Draw would clear the
    // selection again in the same frame.
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        Select(entry.name);
        mEntryRightClicked = true;
    }
    // Left out while renaming, so a double click in the text field does not open the entry. A
    // folder waits until the grid is done, while opening a file does not change the listing and
    // happens here.
    if (hovered && !renaming && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        ClearSelection();
        if (entry.folder)
            mPendingFolder = entry.name;
        else
            FileOpener::Open((mCurrent / entry.name).string());
    }
    ImGui::NextColumn();
    ImGui::PopID();
}

void ContentBrowserPannel::DrawContextMenu() {
    if (!ImGui::BeginPopupContextWindow())
        return;
    // The loop runs over its own copy of the items, so an action may clear the selection or
    // refresh the folder without disturbing it.
    for (const MenuItem& item : ContextMenu())
        if (ImGui::MenuItem(item.label.c_str()))
            Run(item.action);
    ImGui::EndPopup();
}

void ContentBrowserPannel::Draw() {
    // The timed refresh comes before the grid, where no reference into mEntries is held yet.
    mSinceRefresh += Time::EditorDt();
    if (mSinceRefresh >= kRefreshSeconds)
        Refresh();

    ImGui::Begin("Content Browser");
    if (!AtRoot() && ImGui::Button("Back"))
        mPendingBack = true;

    // Measured before the search bar moves the cursor to the right; afterwards the remaining width
    // would be too small for the column count.
    const float width = ImGui::GetContentRegionAvail().x;
    const float windowWidth = ImGui::GetWindowWidth();
    // Places the search from the right edge: in a window 1000 wide the label starts at 600 and the
    // field at 650, ending at 990.
    ImGui::SameLine(windowWidth - 400.0f);
    ImGui::TextUnformatted("Search:");
    ImGui::SameLine(windowWidth - 350.0f);
    Filter().Draw("##searchbar", 340.0f);

    ImGui::Columns(ColumnCount(width), nullptr, false);
    // Reset before the grid, so that after it the flag speaks of this frame's clicks alone.
    mEntryRightClicked = false;
    const bool inTextures = mCurrent == kTextures;
    bool thumbnailLoaded = false;
    for (Entry& entry : mEntries) {
        if (!Shows(entry))
            continue;
        DrawEntry(entry, inTextures, thumbnailLoaded);
    }
    ImGui::Columns(1);
    // A right click beside every entry is about the folder itself: no entry stays offered.
    if (!mEntryRightClicked && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup))
        ClearSelection();
    // Comes after the selection is settled, so the menu offers Delete and Rename for the entry
    // just clicked, or neither for a click on empty space.
    DrawContextMenu();
    ImGui::End();

    // The listing changes only after the grid is drawn.
    if (mPendingRename) {
        // Cleared first, so one press of Enter leads to one rename attempt even when it is
        // refused.
        mPendingRename = false;
        AskRename(mSelectedName, mRenameBuffer);
    }
    if (mPendingBack) {
        mPendingBack = false;
        Back();
    } else if (!mPendingFolder.empty()) {
        // Moved into a local so that the pending name can be cleared before Enter runs; the
        // explicit clear is needed because a moved-from string may hold anything.
        const std::string folder = std::move(mPendingFolder);
        mPendingFolder.clear();
        Enter(folder);
    }
}
