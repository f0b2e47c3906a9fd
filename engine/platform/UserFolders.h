#pragma once
#include <string>

// The per-user data folder of the game: $XDG_DATA_HOME (else ~/.local/share) + "/Larkmoor/Mossgrave/".
namespace UserFolders {

// The data root the folder lives under; empty when neither XDG_DATA_HOME nor HOME gives one.
std::string DataRoot();

// Makes the per-user folder with its "ini/" subfolder and empties "temp/" when it exists.
// Returns the folder, ending with "/", or an empty string when there is no data root.
// File-system errors are logged on standard output; the folder is returned all the same.
std::string Prepare();

// Deletes everything inside `folder` without following symbolic links out of it.
// A symbolic link in place of the folder itself is removed and a real folder made.
void Empty(const std::string& folder);

} // namespace UserFolders
