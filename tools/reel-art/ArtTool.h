#pragma once

#include "reel/art/ArtLoader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace reel::tool {

// Options shared by the commands.
struct ToolOptions {
    std::vector<std::filesystem::path> artFolders;
};

int checkCommand(const std::vector<std::string>& paths, const ToolOptions& options);
int listCommand(const std::string& library, const ToolOptions& options);
int sheetCommand(const std::string& library, const std::string& out, const ToolOptions& options);
int viewCommand(const std::string& library, const std::string& symbol, const ToolOptions& options);

// Loads a library for a command, printing its faults; null when it has any.
std::shared_ptr<ArtLibrary> loadForTool(const std::filesystem::path& file,
                                        const ToolOptions& options,
                                        std::shared_ptr<ArtContext> context = nullptr);

// The lines `reel-art list` prints for a library.
std::vector<std::string> listLines(const ArtLibrary& library);

}  // namespace reel::tool
