// Read-only access to the game's content folder: textures by asset name, cached per manager, and files.
//
//   ContentManager content("Content");                  // beside the executable
//   auto tiles = content.LoadTexture("Tilesets/tileset_3");  // <root>/Tilesets/tileset_3.qvtex (or .png), once
//   auto bytes = content.ReadFile("RoomCatalog");
//   content.Unload();                                   // disposes what this manager loaded
//
// Names are relative to the root with '/' between folders; an absolute name or one that climbs out of the
// root ("..") is refused. LoadTexture may run on the loading thread while the game thread draws; with a
// graphics device set, each texture it decodes is queued for upload on the game thread right away.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Graphics.h"

namespace qv {

// A missing, unreadable or undecodable asset, or a refused name; the message names the asset.
class ContentLoadException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture file larger than this is no picture of ours: the largest the texture format allows fits with room
// to spare.
constexpr size_t MaxTextureFileBytes = size_t(2048) << 20;

class ContentManager {
public:
    explicit ContentManager(std::filesystem::path rootDirectory = "Content");
    ~ContentManager();  // unloads
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    // A relative root is taken from the folder of the executable (TitleDirectory), not the working folder.
    void SetRootDirectory(std::filesystem::path root);
    std::filesystem::path RootDirectory() const;
    std::filesystem::path ResolvedRoot() const;

    std::shared_ptr<Texture2D> LoadTexture(const std::string& assetName);  // "<root>/<name>.qvtex" or ".png", cached
    // The same; `decoded` reads a texture this call decodes before it is queued for upload (its pixels are
    // then still on the CPU).
    std::shared_ptr<Texture2D> LoadTexture(const std::string& assetName,
                                           const std::function<void(const Texture2D&)>& decoded);
    void SetGraphicsDevice(GraphicsDevice* device);                        // where new textures are queued for upload
    bool IsLoaded(const std::string& assetName) const;
    void Unload();                                                         // disposes every texture it loaded

    std::vector<uint8_t> ReadFile(const std::string& name) const;          // a file under the root, whole
    std::unique_ptr<std::istream> OpenStream(const std::string& name) const;
    std::filesystem::path PathOf(const std::string& name) const;           // throws ContentLoadException on a refused name

    // The folder of the executable; tests may point it elsewhere (empty: the executable's again).
    static std::filesystem::path TitleDirectory();
    static void SetTitleDirectory(std::filesystem::path directory);

private:
    mutable std::mutex _lock;  // guards every field: the loading thread and the game thread share a manager
    std::filesystem::path _root;
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> _textures;
    GraphicsDevice* _device = nullptr;
};

}  // namespace qv
