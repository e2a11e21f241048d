// The game's own drawing services on the recording back end: the texture manager with the textures the program
// keeps loaded and its fonts, read from the built content, and the English texts. What a screen draws through
// them is recorded; the text it queues stays in the glyph queue for the test to read.
#pragma once

#include <memory>
#include <vector>

#include "gfx/Localization.h"
#include "gfx/TextRenderer.h"
#include "gfx/TextureManager.h"
#include "platform/BinaryIO.h"
#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"
#include "state/UserPreferences.h"

namespace qv::test {

class GameDrawingRig {
public:
    GameDrawingRig() {
        auto backend = std::make_unique<RecordingBackend>();
        _recorder = backend.get();
        _device = std::make_unique<GraphicsDevice>(std::move(backend));
        TextureManager& textures = TextureManager::Instance();
        textures.Initialize(QV_CONTENT_DIR, _device.get());
        textures.LoadPersistantTextures();
        textures.LoadFont();
        UserPreferences::Instance().SetHDFont(false);
        Localization::Instance().Load(Language::EN);
        _batch = std::make_unique<SpriteBatch>(*_device);
    }
    ~GameDrawingRig() {
        TextureManager::Instance().Unload(true);
        TextRenderer::Instance().Flush();
        // The other tests of the program read no texts.
        const std::vector<uint8_t> none = WriteStringTables(StringTables(size_t(StringType::Count)));
        BinaryReader reader(none, "no texts");
        Localization::Instance().Load(reader);
    }
    GameDrawingRig(const GameDrawingRig&) = delete;
    GameDrawingRig& operator=(const GameDrawingRig&) = delete;

    // Runs `draw` in a batch; the sprites it drew (the text it queued is in the glyph queue).
    template <class Draw> std::vector<SpriteRecord> Record(Draw draw) {
        _recorder->Reset();
        TextRenderer::Instance().Flush();
        _batch->Begin();
        draw(*_batch);
        _batch->End();
        return _recorder->Sprites();
    }

private:
    RecordingBackend* _recorder = nullptr;
    std::unique_ptr<GraphicsDevice> _device;
    std::unique_ptr<SpriteBatch> _batch;
};

}  // namespace qv::test
