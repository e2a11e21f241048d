#include "platform/ContentManager.h"

#include <sstream>
#include <optional>

#include <SDL.h>

#include "platform/FileSystem.h"
#include "platform/TextureFile.h"

namespace qv {

namespace {

std::mutex g_titleLock;
std::filesystem::path g_titleOverride;

std::filesystem::path ExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return std::filesystem::current_path();
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir;
}

// Asset names come from code and data files; none may reach outside the content root.
bool IsSafeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path ContentManager::TitleDirectory() {
    std::lock_guard lock(g_titleLock);
    if (!g_titleOverride.empty()) return g_titleOverride;
    static const std::filesystem::path executable = ExecutableDirectory();
    return executable;
}

void ContentManager::SetTitleDirectory(std::filesystem::path directory) {
    std::lock_guard lock(g_titleLock);
    g_titleOverride = std::move(directory);
}

ContentManager::ContentManager(std::filesystem::path rootDirectory) : _root(std::move(rootDirectory)) {}

ContentManager::~ContentManager() { Unload(); }

void ContentManager::SetRootDirectory(std::filesystem::path root) {
    std::lock_guard lock(_lock);
    _root = std::move(root);
}

std::filesystem::path ContentManager::RootDirectory() const {
    std::lock_guard lock(_lock);
    return _root;
}

std::filesystem::path ContentManager::ResolvedRoot() const {
    std::filesystem::path root = RootDirectory();
    return root.is_absolute() ? root : TitleDirectory() / root;
}

std::filesystem::path ContentManager::PathOf(const std::string& name) const {
    if (!IsSafeName(name)) throw ContentLoadException("Content name '" + name + "' is outside the content folder");
    return ResolvedRoot() / name;
}

void ContentManager::SetGraphicsDevice(GraphicsDevice* device) {
    std::lock_guard lock(_lock);
    _device = device;
}

namespace {

// The content build writes the fast format; PNG stays readable for pictures added by hand. The PNG is looked
// for only when nothing at all stands at the fast format's name: whatever stands there in the way (a folder, a
// link to nowhere) is the file the player must be told of, not a PNG nobody made.
std::shared_ptr<Texture2D> DecodeTexture(const std::filesystem::path& base, const std::string& assetName) {
    std::filesystem::path path = base;
    path += TextureFileExtension;
    DataFile file = ReadDataFile(path, MaxTextureFileBytes);
    const bool png = file.State == DataFileState::Missing;
    if (png) {
        std::filesystem::path other = base;
        other += ".png";
        file = ReadDataFile(other, MaxTextureFileBytes);
        if (file.State != DataFileState::Missing) path = other;
    }
    if (file.State == DataFileState::Missing)
        throw ContentLoadException("Content asset '" + assetName + "' not found (" + path.string() + ")");
    if (file.State == DataFileState::Unreadable)
        throw ContentLoadException("Content asset '" + assetName + "' cannot be read (" + path.string() + ": " +
                                   file.Problem + ")");
    try {
        if (png) return Texture2D::FromPngBytes(file.Bytes, assetName);
        TexturePixels decoded = ReadTextureFile(file.Bytes, assetName);
        return std::make_shared<Texture2D>(decoded.Width, decoded.Height, std::move(decoded.Pixels), assetName);
    } catch (const std::exception& e) {
        throw ContentLoadException("Content asset '" + assetName + "' is not a readable image: " + e.what());
    }
}

}  // namespace

std::shared_ptr<Texture2D> ContentManager::LoadTexture(const std::string& assetName) { return LoadTexture(assetName, {}); }

std::shared_ptr<Texture2D> ContentManager::LoadTexture(const std::string& assetName,
                                                       const std::function<void(const Texture2D&)>& decoded) {
    {
        std::lock_guard lock(_lock);
        if (auto it = _textures.find(assetName); it != _textures.end()) return it->second;
    }
    std::shared_ptr<Texture2D> texture = DecodeTexture(PathOf(assetName), assetName);
    if (decoded) decoded(*texture);
    // Decoded outside the lock; when two threads raced for one name, the first one stored wins.
    std::lock_guard lock(_lock);
    auto [it, added] = _textures.try_emplace(assetName, std::move(texture));
    if (added && _device) _device->QueueUpload(it->second);
    return it->second;
}

bool ContentManager::IsLoaded(const std::string& assetName) const {
    std::lock_guard lock(_lock);
    return _textures.contains(assetName);
}

void ContentManager::Unload() {
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures;
    {
        std::lock_guard lock(_lock);
        textures.swap(_textures);
    }
    for (auto& [name, texture] : textures) texture->Dispose();
}

// Read as the pictures are, within their bound (no content file is larger): a FIFO or a link to a device in a
// content file's place is named, never waited on or read without end.
std::vector<uint8_t> ContentManager::ReadFile(const std::string& name) const {
    std::filesystem::path path = PathOf(name);
    DataFile file = ReadDataFile(path, MaxTextureFileBytes);
    if (file.State == DataFileState::Missing)
        throw ContentLoadException("Content file '" + name + "' not found (" + path.string() + ")");
    if (file.State == DataFileState::Unreadable)
        throw ContentLoadException("Content file '" + name + "' cannot be read (" + path.string() + ": " +
                                   file.Problem + ")");
    return std::move(file.Bytes);
}

std::unique_ptr<std::istream> ContentManager::OpenStream(const std::string& name) const {
    const std::vector<uint8_t> bytes = ReadFile(name);
    return std::make_unique<std::istringstream>(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

}  // namespace qv
