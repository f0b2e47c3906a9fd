#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class ImGuiPannel;
class Texture;
struct ImGuiTextFilter;

// The "Content Browser" window: the content folder "Data" as a grid of icons. Folders are entered
// and left, names filtered, files opened in their associated programs; scripts, text files and
// folders are created, entries renamed and deleted, and entries dragged to other editor windows as
// the payload "Content_Browser_Item" (the file name and a NUL byte).
class ContentBrowserPannel {
public:
    static constexpr const char* kPayloadType = "Content_Browser_Item";

    explicit ContentBrowserPannel(ImGuiPannel* host);
    ~ContentBrowserPannel();
    ContentBrowserPannel(const ContentBrowserPannel&) = delete;
    ContentBrowserPannel& operator=(const ContentBrowserPannel&) = delete;

    // Draws the window. Needs a current ImGui frame.
    void Draw();

    // Columns of the grid for an available width: one per 116 pixels, at least one.
    static int ColumnCount(float width);
    // The filter of the search bar, shared by the whole program.
    static ImGuiTextFilter& Filter();
    // The payload bytes of a dragged entry.
    static std::string Payload(const std::string& name);

    struct Entry {
        std::string name;
        bool folder = false;
        // The thumbnail in the cache (entries of Data/Textures), once loaded.
        Texture* thumbnail = nullptr;
        // A link that leads out of Data: shown, never entered.
        bool outside = false;
    };
    // The entries of the current folder, as last listed.
    const std::vector<Entry>& Entries() const { return mEntries; }
    // Lists the current folder again (also done by the browser's own changes and once a second).
    void Refresh();
    // Whether the grid shows the entry: the filter lets its name through.
    bool Shows(const Entry& entry) const;
    // The entries the grid shows, in listing order.
    std::vector<std::string> VisibleNames() const;

    const std::filesystem::path& CurrentFolder() const { return mCurrent; }
    bool AtRoot() const;
    // Walk into a folder of the current one, or back to the parent; either empties the search.
    void Enter(const std::string& folder);
    void Back();

    // What the context menu offers, in order.
    enum class Action { CreateScript, CreateFile, CreateFolder, Delete, Rename };
    struct MenuItem {
        Action action;
        std::string label;
    };
    std::vector<MenuItem> ContextMenu() const;
    // Runs a menu item. Delete asks first (the question names what goes) and deletes once answered.
    void Run(Action action);

    static constexpr const char* kDeleteCaption = "Delete";
    static constexpr const char* kRenameCaption = "Rename";

    // Each change reports a failure as one line (standard output and the editor console) and
    // returns false.
    bool CreateScript();
    // "Create Script" is offered in the content root and in Data/Scripts; the script always goes to
    // Data/Scripts, where the build finds it.
    bool OffersScript() const;
    bool CreateFile();
    bool CreateFolder();
    // Both take their names by value: they clear the selection the names may come from. Delete
    // deletes at once; the menu's Delete asks first.
    bool Delete(std::string name);
    // Asks whether to delete the entry of the current folder, naming it and, for a folder, the files
    // it holds, for a file the content files that name it; deletes it when the answer is Delete and the browser is
    // still in that folder.
    void AskDelete(std::string name);
    // Refused: a new name that is empty, contains "/" or "..", or names an existing entry.
    bool Rename(std::string from, std::string to);
    // What Enter in the rename field does: a file that content files name (by its name without
    // extension) is renamed once the question listing them is answered Rename; others at once.
    void AskRename(std::string from, std::string to);

    // The entry last right-clicked; renaming edits the buffer and commits it on Enter.
    void Select(const std::string& name);
    void StartRename();
    void ClearSelection();
    const std::string& SelectedName() const { return mSelectedName; }
    bool Renaming() const { return mRenaming; }
    std::string& RenameBuffer() { return mRenameBuffer; }

private:
    void DrawEntry(Entry& entry, bool inTextures, bool& thumbnailLoaded);
    void DrawContextMenu();
    // The first of base + ext, base(1) + ext .. base(99) + ext that does not exist in the current
    // folder; empty when all are taken.
    std::filesystem::path FreePath(const std::string& base, const std::string& ext) const;
    void Report(const std::string& line);
    // Whether the current folder lies inside Data; otherwise one line says `what` was refused.
    bool InsideRoot(const std::string& what);
    unsigned EntryTexture(Entry& entry, bool inTextures, bool& thumbnailLoaded);

    ImGuiPannel* mHost;
    std::filesystem::path mCurrent;
    Texture* mFileIcon = nullptr;
    Texture* mFolderIcon = nullptr;
    std::map<std::string, Texture*> mThumbnails;
    std::vector<Entry> mEntries;
    float mSinceRefresh = 0.0f;
    // Set while drawing: a folder to enter, a double-clicked file, applied after the grid.
    std::string mPendingFolder;
    bool mPendingBack = false;
    bool mPendingRename = false;
    // The rename field takes the keyboard in the frame it first shows.
    bool mRenameFocus = false;

    // An entry was right-clicked this frame (a right click elsewhere clears the selection).
    bool mEntryRightClicked = false;
    bool mSelected = false;
    std::string mSelectedName;
    bool mRenaming = false;
    std::string mRenameBuffer;
};
