// The host's open-file dialog, behind a seam so that tests can answer it.
#pragma once
#include <string>
#include <vector>

struct HostFileFilter {
    std::string name;     // shown to the user
    std::string pattern;  // extensions separated by ';' ("cue;bin") or "*"
};

// Shows the dialog and waits for the answer; true with the chosen path,
// false when the user cancelled or no dialog could be shown.
bool host_open_file_dialog(const std::string& title, const std::vector<HostFileFilter>& filters, std::string& out);

using HostFileDialogFn = bool (*)(const std::string& title, const std::vector<HostFileFilter>& filters,
                                  std::string& out);
// Test seam: answers every dialog instead of the host (null restores the host's).
void host_file_dialog_set_override(HostFileDialogFn fn);
