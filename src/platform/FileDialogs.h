// Choosing a file to open or save, as an interface the window implements.
// Each answers the chosen path, or an empty string when the user cancels.
// folder: where the dialog starts ("" the dialog's own choice).
#pragma once

#include <string>

class IFileDialogs {
  public:
    virtual ~IFileDialogs() = default;
    virtual std::string GetOpenFileName(const std::string& title, const std::string& filter,
                                        const std::string& folder = "") = 0;
    virtual std::string GetSaveFileName(const std::string& title, const std::string& filter,
                                        const std::string& defaultName,
                                        const std::string& folder = "") = 0;
};
