#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/Module.h"
#include "ui/MenuLayout.h"

class QWOptions;
class QWSceneManager;
class QWSys;

// Owns every menu of "./Data/Menus/" and shows one node of one menu at a time: a node is shown by
// activating the scene layers it names (main layer and backdrop) and hidden by deactivating them.
// A switch cooldown counted in frames keeps one input from making several switches; a new press of
// the left mouse button ends it, so a quick click is never lost to it. Each frame it
// also opens and closes the pause menu on the pause key or pad buttons while a game layer is loaded,
// unless something else holds the game paused. The menu state follows the loaded package: after a
// load the current menu is the package's own (the first menu whose root layer the package has, else
// "Settings Menu") at its root, and the pause menu counts as closed.
class QWMenuManager : public Module {
public:
    enum ArrowNums { Right = 0, Left = 1 };
    enum MoveBackNums { NotFound = 0, Found = 1, Done = 2 };

    static std::string_view Name() { return "QWMenuManager"; }

    QWMenuManager();
    QWMenuManager(const QWMenuManager&) = delete;
    QWMenuManager& operator=(const QWMenuManager&) = delete;

    // Frees every menu, reads the menu folder again and returns to the "Settings Menu" root. Also
    // run when play stops, to reload the menus.
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Makes `menu` current and shows its root, or its root's default next node; adds 15 frames of
    // cooldown.
    void OpenMenu(std::string_view menu, bool toRoot);
    // Hides the current node; the current menu and node keep their names.
    void CloseCurrentMenu();
    void GoToNode(std::string_view node);
    void GoToDefaultNextNode();
    void GoBackFromCurrentNode();
    bool MenuSwitchCooldownFinished() const { return mSwitchCooldown == 0; }
    void SetPauseMenuActiveFlag(bool active) { mPauseMenuActive = active; }
    // The text of a settings page's arrow button; a view into the manager's own strings.
    std::string_view GetArrowButtonText(ArrowNums direction);

    const std::string& CurrentMenu() const { return mCurrentMenu; }
    const std::string& CurrentNode() const { return mCurrentNode; }
    int SwitchCooldown() const { return mSwitchCooldown; }
    bool PauseMenuActive() const { return mPauseMenuActive; }
    // The menu of that name; null when there is none.
    const MenuLayout* GetMenu(std::string_view menu) const;
    size_t MenuCount() const { return mMenus.size(); }

    static constexpr const char* kMenuFolder = "./Data/Menus/";

private:
    using Node = MenuLayout::MenuNode;

    void GoToNode(std::string_view menu, std::string_view node);
    void GoToDefaultNextNode(std::string_view menu, std::string_view node);
    void GoBackFromNode(std::string_view menu, std::string_view node);
    MoveBackNums GoToNode_rec(const Node* node, std::string_view target);
    MoveBackNums GoBackFromNode_rec(const Node* node, std::string_view target);
    void ReadAllMenus();
    // Reads the menu and keeps it; false (with the reason) when it could not be read or its name is
    // taken.
    bool AddMenu(std::string_view name, Report& report);

    void Show(const Node& node);
    void Hide(const Node& node);
    MenuLayout* FindMenu(std::string_view menu);
    // The menu, or null after the line that says it does not exist.
    MenuLayout* MenuOrReport(const std::string& menu);
    // A move starts when the menu exists and the cooldown has run out: the pad buttons are reset and
    // `root` is the menu's root (null for an empty menu).
    bool BeginMove(const std::string& menu, const Node*& root);
    // Back to the state a freshly loaded package starts with.
    void FollowLoadedPackage();

    std::map<std::string, MenuLayout, std::less<>> mMenus;
    int mSwitchCooldown = 0;
    std::string mCurrentMenu = "Settings Menu";
    std::string mCurrentNode;
    bool mPauseMenuActive = false;
    // The scene manager's load count when the menu state last followed the package.
    unsigned mSeenLoads = 0;
    std::map<std::string, std::map<ArrowNums, std::string>, std::less<>> mArrowNeighbours;

    // The modules the menus work with, found once at Init.
    QWSceneManager* mScenes = nullptr;
    QWSys* mSys = nullptr;
    QWOptions* mOptions = nullptr;
};
