/*
 * Moves through menus held as trees of nodes by switching scene layers off and on, and remembers
 * by name where it stands. Init finds the modules and reads the menu files. The public moves pass
 * the current names to private walks, which start from the menu's root, pass through BeginMove and
 * add cooldown when they succeed. Update runs once a frame: it counts the cooldown down, adopts a
 * newly loaded package, then handles pausing. Without a scene manager the walks still update the
 * names but switch no layers.
 */
#include "ui/QWMenuManager.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/EventList.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "scene/QWSceneManager.h"

namespace {
constexpr int kF10Key = 299;
constexpr int kF11Key = 300;
constexpr int kPadStart = 7;
constexpr int kPadBack = 6;
constexpr int kLeftMouse = 0;
constexpr int kOpenCooldown = 15;
constexpr int kMoveCooldown = 5;
// Menu files end in ".json"; the menu is named by the file name without it.
constexpr size_t kExtensionLength = 5;
const char* const kPauseMenu = "Pause Menu";
} // namespace

QWMenuManager::QWMenuManager() {
    // Keyed by node name, since GetArrowButtonText looks up mCurrentNode. The texts form a ring:
    // going right leads from Audio to Input to Graphics and back to Audio, and going left runs the
    // other way. A new page has to be linked into both directions.
    mArrowNeighbours["Audio Menu"] = {{Right, "Input"}, {Left, "Graphics"}};
    mArrowNeighbours["Graphics Menu"] = {{Right, "Audio"}, {Left, "Input"}};
    mArrowNeighbours["Input Menu"] = {{Right, "Graphics"}, {Left, "Audio"}};
}

void QWMenuManager::Init() {
    // Init can run again on a filled manager. The map has to be emptied first, or AddMenu would
    // refuse each file whose menu name is still held from the previous run.
    QWMenuManager::Shutdown();
    IEngine& engine = QWEngine::Instance();
    mScenes = engine.Get<QWSceneManager>();
    mSys = engine.Get<QWSys>();
    mOptions = engine.Get<QWOptions>();
    // The package loaded now is taken as it is: the menu state follows the packages loaded later.
    if (mScenes != nullptr)
        mSeenLoads = mScenes->LoadCount();
    ReadAllMenus();
    // Only the names are set here; no layer is activated until a move or OpenMenu runs.
    mCurrentMenu = "Settings Menu";
    if (const MenuLayout* settings = GetMenu(mCurrentMenu))
        if (const Node* root = settings->FirstNode())
            mCurrentNode = root->nodeName;
}

void QWMenuManager::Shutdown() {
    for (auto& [name, menu] : mMenus)
        menu.Delete();
    mMenus.clear();
}

void QWMenuManager::ReadAllMenus() {
    std::error_code ec;
    std::filesystem::directory_iterator entry(kMenuFolder, ec);
    if (ec) {
        Log::Line() << "No menus: the folder " << kMenuFolder << " cannot be read: " << ec.message();
        return;
    }
    // Sorted, so that which of two entries giving the same menu name wins does not depend on the
    // file system.
    std::vector<std::string> files;
    // A failed step leaves the loop with ec set. The names collected up to then are still sorted
    // and read, and the failure is logged once after the loop.
    for (; entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
        if (ec)
            break;
        const std::string file = entry->path().filename().string();
        // The type query has its own error code, so that an entry whose type cannot be read is
        // skipped without making the whole listing count as failed.
        std::error_code typeError;
        if (!entry->is_regular_file(typeError)) {
            Log::Line() << "Menu folder entry " << file << " skipped: not a regular file";
            continue;
        }
        files.push_back(file);
    }
    if (ec)
        Log::Line() << "Menu folder " << kMenuFolder << " read only in part: " << ec.message();
    // The order is by byte value, so "Main.JSON" comes before "Main.json" and is the one kept for
    // the menu "Main".
    std::sort(files.begin(), files.end());

    for (const std::string& file : files) {
        // Keeps the unsigned subtraction below from wrapping: "Main.json" has 9 characters and
        // leaves the first 4, but a name of 4 characters would give 4 - 5.
        if (file.size() < kExtensionLength) {
            Log::Line() << "Menu file " << file << " skipped: the name is shorter than five characters";
            continue;
        }
        Report problem;
        if (!AddMenu(std::string_view(file).substr(0, file.size() - kExtensionLength), problem))
            Log::Line() << "Menu file " << file << " skipped: " << problem.Text();
    }
}

bool QWMenuManager::AddMenu(std::string_view name, Report& report) {
    // Checked before the file is read, so a duplicate costs no parsing and the menu already held
    // stays untouched.
    if (mMenus.find(name) != mMenus.end())
        return report.Keep("the menu " + std::string(name) + " was read from an earlier file");
    MenuLayout menu;
    if (!menu.Read(std::string(name), report))
        return false;
    // Reached only after a successful read: a menu that fails halfway is dropped with the local
    // variable and never enters the map.
    mMenus.emplace(std::string(name), std::move(menu));
    return true;
}

// The pointer stays valid while other menus are added, because std::map does not move its
// elements. It dangles once Shutdown clears the map, which Init does too.
const MenuLayout* QWMenuManager::GetMenu(std::string_view menu) const {
    auto found = mMenus.find(menu);
    return found == mMenus.end() ? nullptr : &found->second;
}

MenuLayout* QWMenuManager::FindMenu(std::string_view menu) {
    auto found = mMenus.find(menu);
    return found == mMenus.end() ? nullptr : &found->second;
}

MenuLayout* QWMenuManager::MenuOrReport(const std::string& menu) {
    MenuLayout* layout = FindMenu(menu);
    if (layout == nullptr)
        Log::Line() << "Tried to access menu named " << menu << " but menu does not exist";
    return layout;
}

// The menu is looked up before the cooldown is tested, so an unknown name is logged even while
// moves are blocked, whereas a blocked move is refused silently. On refusal `root` is left
// unwritten.
bool QWMenuManager::BeginMove(const std::string& menu, const Node*& root) {
    MenuLayout* layout = MenuOrReport(menu);
    if (layout == nullptr || mSwitchCooldown != 0)
        return false;
    QWControllerInput::ResetButttonState();
    root = layout->FirstNode();
    return true;
}

void QWMenuManager::Show(const Node& node) {
    if (mScenes == nullptr)
        return;
    mScenes->activateScene(node.mainLayerName);
    mScenes->activateScene(node.backdropName);
}

void QWMenuManager::Hide(const Node& node) {
    if (mScenes == nullptr)
        return;
    mScenes->deactivateScene(node.mainLayerName);
    mScenes->deactivateScene(node.backdropName);
}

void QWMenuManager::GoToNode(std::string_view node) { GoToNode(mCurrentMenu, node); }

void QWMenuManager::GoToDefaultNextNode() { GoToDefaultNextNode(mCurrentMenu, mCurrentNode); }

void QWMenuManager::GoBackFromCurrentNode() { GoBackFromNode(mCurrentMenu, mCurrentNode); }

// The walks below assign mCurrentMenu and mCurrentNode, which the callers' views may point into:
// each works on copies of its two names.

void QWMenuManager::GoToNode(std::string_view menuName, std::string_view nodeName) {
    const std::string menu(menuName), node(nodeName);
    const Node* root = nullptr;
    if (!BeginMove(menu, root))
        return;
    const MoveBackNums result = root != nullptr ? GoToNode_rec(root, node) : NotFound;
    if (result == NotFound) {
        Log::Line() << "Tried to navigate to node " << node << " in menu " << menu << " but node was not found";
        return;
    }
    mSwitchCooldown += kMoveCooldown;
}

// Depth-first search that hides each node it passes and shows the target. Found comes only from
// the target itself; its parent tidies up the later siblings and turns it into Done, which ends
// the search on every level above. With root R and children A, B and C, a move to B hides R and A,
// shows B, then hides C. When the root is the target, Found reaches GoToNode, which counts it as
// success.
QWMenuManager::MoveBackNums QWMenuManager::GoToNode_rec(const Node* node, std::string_view target) {
    if (node->nodeName == target) {
        Show(*node);
        mCurrentNode = node->nodeName;
        return Found;
    }
    // Hiding on the way down comes before the target is shown, so a layer that an ancestor or
    // earlier sibling shares with the target is switched on again by Show. Later siblings have no
    // such order to rely on and need the name comparison below.
    Hide(*node);
    const auto& children = node->nextNodes;
    for (size_t i = 0; i < children.size(); ++i) {
        const MoveBackNums result = GoToNode_rec(children[i].get(), target);
        if (result == Done)
            return Done;
        if (result == NotFound)
            continue;
        // Later siblings are hidden, except for a layer the target shows too.
        const Node& shown = *children[i];
        for (size_t later = i + 1; later < children.size(); ++later) {
            const Node& sibling = *children[later];
            if (mScenes == nullptr)
                break;
            // Main layers and backdrops are compared separately: a sibling with the same backdrop
            // but another main layer loses only its main layer.
            if (sibling.mainLayerName != shown.mainLayerName)
                mScenes->deactivateScene(sibling.mainLayerName);
            if (sibling.backdropName != shown.backdropName)
                mScenes->deactivateScene(sibling.backdropName);
        }
        return Done;
    }
    return NotFound;
}

void QWMenuManager::GoToDefaultNextNode(std::string_view menuName, std::string_view nodeName) {
    const std::string menu(menuName), node(nodeName);
    MenuLayout* layout = MenuOrReport(menu);
    if (layout == nullptr)
        return;
    const Node* found = layout->Find(node);
    if (found == nullptr) {
        Log::Line() << "GoToDefaultNextNode: node " << node << " does not exist in menu " << menu;
        return;
    }
    // A leaf has no default next node, so the call ends quietly and the menu stays where it is.
    if (found->nextNodes.empty())
        return;
    QWControllerInput::ResetButttonState();
    GoToNode(menu, found->nextNodes.front()->nodeName);
}

void QWMenuManager::GoBackFromNode(std::string_view menuName, std::string_view nodeName) {
    const std::string menu(menuName), node(nodeName);
    const Node* root = nullptr;
    if (!BeginMove(menu, root))
        return;
    switch (root != nullptr ? GoBackFromNode_rec(root, node) : NotFound) {
    case Done:
        mSwitchCooldown += kMoveCooldown;
        break;
    // The node is the root: the walk has hidden it and there was no parent to show, so GoToNode
    // brings it back. That call passes BeginMove because no cooldown has been added on this path
    // yet.
    case Found:
        GoToNode(menu, node);
        Log::Line() << "Tried to go back from node " << node << " in menu " << menu
                    << " but it was the beginning of the menu";
        break;
    case NotFound:
        GoToNode(menu, node);
        Log::Line() << "Tried to go back from node " << node << " in menu " << menu << " but node was not found";
        break;
    }
}

// Hides only the target and shows its direct parent. For a chain A, B, C, going back from C hides
// C and returns Found; B is shown, becomes current and returns Done, which A merely passes on. The
// child is hidden before the parent is shown, so a layer they share ends up active.
QWMenuManager::MoveBackNums QWMenuManager::GoBackFromNode_rec(const Node* node, std::string_view target) {
    if (node->nodeName == target) {
        Hide(*node);
        return Found;
    }
    for (const std::unique_ptr<Node>& child : node->nextNodes) {
        const MoveBackNums result = GoBackFromNode_rec(child.get(), target);
        if (result == Done)
            return Done;
        if (result == Found) {
            Show(*node);
            mCurrentNode = node->nodeName;
            return Done;
        }
    }
    return NotFound;
}

void QWMenuManager::OpenMenu(std::string_view menuName, bool toRoot) {
    MenuLayout* layout = FindMenu(menuName);
    if (layout == nullptr) {
        Log::Line() << "OpenMenu: tried to switch to menu " << menuName << ", but it does not exist";
        return;
    }
    // The temporary string is built before the assignment, so `menuName` may be a view into
    // mCurrentMenu itself.
    mCurrentMenu = std::string(menuName);
    const Node* root = layout->FirstNode();
    if (root == nullptr)
        return;
    if (toRoot) {
        GoToNode(mCurrentMenu, root->nodeName);
    } else {
        // The root is made current first because GoToDefaultNextNode resolves the next node from
        // mCurrentNode. The walk then hides the root on its way to the child.
        mCurrentNode = root->nodeName;
        GoToDefaultNextNode();
    }
    // This comes on top of the move's own frames: from a cooldown of 0, opening at the root gives
    // 5 + 15 = 20. It must follow the move, which BeginMove would otherwise refuse.
    mSwitchCooldown += kOpenCooldown;
}

void QWMenuManager::CloseCurrentMenu() {
    const MenuLayout* layout = GetMenu(mCurrentMenu);
    const Node* node = layout != nullptr ? layout->Find(mCurrentNode) : nullptr;
    if (node == nullptr || mSwitchCooldown != 0)
        return;
    Hide(*node);
}

// Needs a scene manager, which Update has checked. It changes only names and flags, no layers. The
// map is ordered by name, so if several menus have their root layer in the package, the
// alphabetically first one is taken.
void QWMenuManager::FollowLoadedPackage() {
    mSeenLoads = mScenes->LoadCount();
    mPauseMenuActive = false;
    const MenuLayout* own = nullptr;
    for (const auto& [name, menu] : mMenus) {
        const Node* root = menu.FirstNode();
        if (root != nullptr && mScenes->GetSceneIndex(root->mainLayerName) >= 0) {
            mCurrentMenu = name;
            own = &menu;
            break;
        }
    }
    if (own == nullptr) {
        mCurrentMenu = "Settings Menu";
        own = GetMenu(mCurrentMenu);
    }
    const Node* root = own != nullptr ? own->FirstNode() : nullptr;
    mCurrentNode = root != nullptr ? root->nodeName : std::string();
}

void QWMenuManager::Update() {
    if (mSwitchCooldown > 0)
        --mSwitchCooldown;
    // The cooldown keeps the input that made a switch from making another. A mouse press begun
    // since is an input of its own, however few frames have passed (at a low frame rate a quick click
    // comes within them): its release may switch.
    if (Input::MouseTriggered(kLeftMouse))
        mSwitchCooldown = 0;
    if (mScenes == nullptr)
        return;
    // Done before the test for a game layer, so that the menu state also follows packages that
    // have none.
    if (mScenes->LoadCount() != mSeenLoads)
        FollowLoadedPackage();
    if (!mScenes->SceneHasMainGame())
        return;

    const bool editorAttached = mSys != nullptr && mSys->GetGuiLayer() != nullptr;
    const bool pauseInput = Input::KeyPressed(editorAttached ? kF11Key : QWSys::KeyEscape, -1) ||
                            QWControllerInput::ButtonPressed(kPadStart) || QWControllerInput::ButtonPressed(kPadBack);
    // A pause held by something else (the boss's defeat screen) is not the pause menu's to toggle.
    if (pauseInput && (mPauseMenuActive || !mScenes->GamePaused())) {
        // The cooldown is tested here as well because CloseCurrentMenu does nothing while it runs;
        // the flag would then be cleared with the menu still on screen.
        if (mPauseMenuActive && mSwitchCooldown == 0) {
            mPauseMenuActive = false;
            CloseCurrentMenu();
            EventList::ResumeGameEvent().Invoke(1);
            QWControllerInput::ResetButttonState();
            // Closing adds no cooldown and has just cleared the flag, so without this return the
            // block below would open the pause menu again in the same frame.
            return;
        }
        // Opening needs the loaded package to have the pause layer. While the pause menu is active
        // and the cooldown runs, neither block acts, so the press that opened the menu does not
        // close it at once.
        if (mSwitchCooldown == 0 && mScenes->GetScene(kPauseMenu) != nullptr) {
            mPauseMenuActive = true;
            EventList::PauseGameEvent().Invoke(1);
            OpenMenu(kPauseMenu, true);
            QWControllerInput::ResetButttonState();
        }
    }

    if (mOptions != nullptr && mOptions->debugOn && Input::KeyPressed(kF10Key, -1))
        EventList::ResumeGameEvent().Invoke(1);
}

std::string_view QWMenuManager::GetArrowButtonText(ArrowNums direction) {
    auto entry = mArrowNeighbours.find(mCurrentNode);
    if (entry == mArrowNeighbours.end())
        return "Where Are We?";
    // operator[] would insert an empty text for a missing direction, which is why the method is
    // not const; each page set up in the constructor has both.
    return entry->second[direction];
}
