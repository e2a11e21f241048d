/*
 * Runs sprite drawing against a recording back end and checks what reaches it, in which order and
 * from which thread. A sprite goes from SpriteBatch through GraphicsDevice to the recorder, whose
 * sprites, batches and events the tests read back. The drawing tests cover arguments, splitting
 * into batches, render targets and clears. The later ones follow a texture's life: upload on first
 * use or from a queue, release on either thread, and outliving its device. Several of them depend
 * on which thread makes a call, so joins and presents mark the points where results may be read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/Graphics.h"
#include "platform/RecordingBackend.h"

using namespace qv;

namespace {

// Pairs a device with its recorder. The device owns the back end, so rec is a borrowed pointer
// that is good only as long as the device lives.
struct Recorded {
    RecordingBackend* rec;
    std::unique_ptr<GraphicsDevice> device;
    Recorded() {
        auto backend = std::make_unique<RecordingBackend>(1280, 720);
        // Taken before the move below, which leaves backend empty.
        rec = backend.get();
        device = std::make_unique<GraphicsDevice>(std::move(backend));
    }
};

class SpriteBatchTest : public ::testing::Test {
protected:
    // Declared first because the references and the batch below are built from it. Members are
    // destroyed in reverse, so the textures and the batch go before the device.
    Recorded r;
    RecordingBackend& rec = *r.rec;
    GraphicsDevice& device = *r.device;
    SpriteBatch batch{device};
    std::shared_ptr<Texture2D> atlas = Texture2D::SolidColor(64, 32, Color::White(), "atlas");
    std::shared_ptr<Texture2D> other = Texture2D::SolidColor(8, 8, Color::Red(), "other");
};

// One Draw overload call and the item it should record.
struct DrawCase {
    const char* name;
    std::function<void(SpriteBatch&, const Texture2D&)> draw;
    SpriteItem expected;  // Texture is filled in by the test
};

}  // namespace

TEST_F(SpriteBatchTest, EveryOverloadKeepsItsArguments) {
    const Color tint(10, 20, 30, 40);
    // A 16 by 8 source, unlike the 64 by 32 texture, so a scale worked out from the wrong one
    // shows.
    const Rectangle src(4, 8, 16, 8);
    // Expected fields run: texture, source, position, scale, destination, tint, rotation, origin,
    // effects, depth. With a destination the scale is its size over the source's: 128x16 over the
    // whole 64x32 texture gives (2, 0.5), and 48x8 over the 16x8 source gives (3, 1).
    const std::vector<DrawCase> cases = {
        {"position", [&](SpriteBatch& b, const Texture2D& t) { b.Draw(t, Vector2(3, 4), tint); },
         {nullptr, {0, 0, 64, 32}, {3, 4}, {1, 1}, std::nullopt, tint, 0, {}, SpriteEffects::None, 0}},
        {"position+source", [&](SpriteBatch& b, const Texture2D& t) { b.Draw(t, Vector2(3, 4), src, tint); },
         {nullptr, src, {3, 4}, {1, 1}, std::nullopt, tint, 0, {}, SpriteEffects::None, 0}},
        {"position+no source", [&](SpriteBatch& b, const Texture2D& t) { b.Draw(t, Vector2(3, 4), std::nullopt, tint); },
         {nullptr, {0, 0, 64, 32}, {3, 4}, {1, 1}, std::nullopt, tint, 0, {}, SpriteEffects::None, 0}},
        {"vector scale",
         [&](SpriteBatch& b, const Texture2D& t) {
             // Position, origin and scale all differ, so arguments passed on in the wrong order
             // cannot go unnoticed.
             b.Draw(t, Vector2(5, 6), src, tint, 1.5f, Vector2(2, 3), Vector2(2, 0.5f), SpriteEffects::FlipHorizontally, 0.25f);
         },
         {nullptr, src, {5, 6}, {2, 0.5f}, std::nullopt, tint, 1.5f, {2, 3}, SpriteEffects::FlipHorizontally, 0.25f}},
        {"uniform scale",
         [&](SpriteBatch& b, const Texture2D& t) {
             // The single scale of 3 is recorded for both axes.
             b.Draw(t, Vector2(5, 6), src, tint, -0.5f, Vector2(1, 1), 3.0f, SpriteEffects::FlipBoth, 1.0f);
         },
         {nullptr, src, {5, 6}, {3, 3}, std::nullopt, tint, -0.5f, {1, 1}, SpriteEffects::FlipBoth, 1.0f}},
        {"destination", [&](SpriteBatch& b, const Texture2D& t) { b.Draw(t, Rectangle(10, 20, 128, 16), tint); },
         {nullptr, {0, 0, 64, 32}, {10, 20}, {2, 0.5f}, Rectangle(10, 20, 128, 16), tint, 0, {}, SpriteEffects::None, 0}},
        {"destination+source", [&](SpriteBatch& b, const Texture2D& t) { b.Draw(t, Rectangle(10, 20, 48, 8), src, tint); },
         {nullptr, src, {10, 20}, {3, 1}, Rectangle(10, 20, 48, 8), tint, 0, {}, SpriteEffects::None, 0}},
        {"destination full",
         [&](SpriteBatch& b, const Texture2D& t) {
             // The rectangle's corner becomes the position, and 32/16 and 16/8 give a scale of 2
             // both ways.
             b.Draw(t, Rectangle(1, 2, 32, 16), src, tint, 0.75f, Vector2(8, 4), SpriteEffects::FlipVertically, 0.5f);
         },
         {nullptr, src, {1, 2}, {2, 2}, Rectangle(1, 2, 32, 16), tint, 0.75f, {8, 4}, SpriteEffects::FlipVertically, 0.5f}},
        {"empty source does not divide by zero",
         [&](SpriteBatch& b, const Texture2D& t) { b.Draw(t, Rectangle(0, 0, 5, 5), Rectangle(0, 0, 0, 0), tint); },
         {nullptr, {0, 0, 0, 0}, {0, 0}, {0, 0}, Rectangle(0, 0, 5, 5), tint, 0, {}, SpriteEffects::None, 0}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's record, so the one sprite found below belongs to this case.
        rec.Reset();
        batch.Begin();
        c.draw(batch, *atlas);
        batch.End();
        ASSERT_EQ(rec.Sprites().size(), 1u);
        const SpriteRecord& s = rec.Sprites()[0];
        // Compares addresses: the record must point at the very texture that was passed in.
        EXPECT_EQ(s.Texture, atlas.get());
        EXPECT_EQ(s.TextureName, "atlas");
        EXPECT_EQ(s.Source, c.expected.Source);
        EXPECT_EQ(s.Position, c.expected.Position);
        EXPECT_EQ(s.Scale, c.expected.Scale);
        EXPECT_EQ(s.Destination, c.expected.Destination);
        EXPECT_EQ(s.Tint, c.expected.Tint);
        EXPECT_EQ(s.Rotation, c.expected.Rotation);
        EXPECT_EQ(s.Origin, c.expected.Origin);
        EXPECT_EQ(s.Effects, c.expected.Effects);
        EXPECT_EQ(s.Depth, c.expected.Depth);
    }
}

TEST_F(SpriteBatchTest, BatchesSplitAtTextureChangesCapacityAndEnd) {
    struct Case {
        const char* name;
        SpriteSortMode sort;
        std::vector<int> textures;  // 0 atlas, 1 other, per sprite
        std::vector<size_t> batchSizes;
    };
    // 2500 sprites fill two batches of 1024 and leave 452 for End.
    std::vector<int> many(2500, 0);
    // The batch is sent as soon as it is full, so End must not add an empty one.
    std::vector<int> exactly(1024, 0);
    const std::vector<Case> cases = {
        {"one texture", SpriteSortMode::Deferred, {0, 0, 0}, {3}},
        {"texture change", SpriteSortMode::Deferred, {0, 0, 1, 0}, {2, 1, 1}},
        {"full batches", SpriteSortMode::Deferred, many, {1024, 1024, 452}},
        {"exactly full, nothing left for End", SpriteSortMode::Deferred, exactly, {1024}},
        {"immediate", SpriteSortMode::Immediate, {0, 0, 1}, {1, 1, 1}},
    };
    // Sprites are not regrouped by texture: atlas, atlas, other, atlas gives batches of 2, 1 and
    // 1, because regrouping would change what covers what.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Reset();
        batch.Begin(c.sort);
        for (int t : c.textures) batch.Draw(t ? *other : *atlas, Vector2(0, 0), Color::White());
        batch.End();
        std::vector<size_t> sizes;
        for (const BatchRecord& b : rec.Batches()) sizes.push_back(b.Count);
        EXPECT_EQ(sizes, c.batchSizes);
        // Stops on a wrong count, since the loop below indexes the sprites by position.
        ASSERT_EQ(rec.Sprites().size(), c.textures.size());
        for (size_t i = 0; i < c.textures.size(); ++i)
            ASSERT_EQ(rec.Sprites()[i].Texture, c.textures[i] ? other.get() : atlas.get()) << "order at " << i;
    }
}

TEST_F(SpriteBatchTest, DeferredSpritesWaitForEndAndCarryTheBatchState) {
    // Neither a plain scale nor a plain move, so a transform that is lost or replaced by a default
    // shows.
    const Matrix transform = Matrix::CreateScale(4) * Matrix::CreateTranslation(10, 0);
    batch.Begin(SpriteSortMode::Deferred, BlendMode::Additive, SamplerMode::PointWrap, transform);
    batch.Draw(*atlas, Vector2(1, 1), Color::White());
    batch.Draw(*atlas, Vector2(2, 2), Color::White());
    // Both sprites are held back until End, as they share a texture and do not fill a batch.
    EXPECT_TRUE(rec.Batches().empty());
    batch.End();
    ASSERT_EQ(rec.Batches().size(), 1u);
    for (const SpriteRecord& s : rec.Sprites()) {
        EXPECT_EQ(s.State.SortMode, SpriteSortMode::Deferred);
        EXPECT_EQ(s.State.Blend, BlendMode::Additive);
        EXPECT_EQ(s.State.Sampler, SamplerMode::PointWrap);
        EXPECT_EQ(s.State.Transform, transform);
    }
    batch.Begin();
    batch.End();
    EXPECT_EQ(rec.Batches().size(), 1u) << "an empty batch sends nothing";
}

TEST_F(SpriteBatchTest, MisuseIsRefused) {
    // Without a Begin there is nothing to end, and the next line shows that drawing is refused
    // too.
    EXPECT_THROW(batch.End(), std::logic_error);
    EXPECT_THROW(batch.Draw(*atlas, Vector2(0, 0), Color::White()), std::logic_error);
    batch.Begin();
    // The refused second Begin leaves the first one open, so the calls below still belong to it.
    EXPECT_THROW(batch.Begin(), std::logic_error);
    auto gone = Texture2D::SolidColor(2, 2, Color::White(), "gone");
    gone->Dispose();
    // A disposed texture is refused at the Draw itself, not later at End, and the batch can still
    // be ended normally.
    EXPECT_THROW(batch.Draw(*gone, Vector2(0, 0), Color::White()), std::logic_error);
    batch.End();
    EXPECT_FALSE(batch.IsBegun());
    EXPECT_THROW(SpriteBatch(device, 0), std::invalid_argument);
}

TEST_F(SpriteBatchTest, TargetsClearsAndPresentsAreKeptInOrder) {
    RenderTarget2D canvas(device, 480, 270, "canvas");
    device.SetRenderTarget(&canvas);
    // Binding a target makes the viewport the target's size.
    EXPECT_EQ(device.ViewportBounds(), Rectangle(0, 0, 480, 270));
    device.Clear(Color::Transparent());
    batch.Begin();
    batch.Draw(*atlas, Vector2(1, 2), Color::White());
    batch.End();
    device.SetRenderTarget(nullptr);
    // After the return to the back buffer, the viewport follows its new size.
    rec.SetBackBufferSize(1366, 768);
    EXPECT_EQ(device.ViewportBounds(), Rectangle(0, 0, 1366, 768));
    device.Clear(Color::Black());
    batch.Begin();
    batch.Draw(canvas, Rectangle(0, 0, 1366, 768), Color::White());
    batch.End();
    device.Present();

    using K = GraphicsEventKind;
    std::vector<K> kinds;
    for (const GraphicsEvent& e : rec.Events()) kinds.push_back(e.Kind);
    // The atlas is uploaded once, just before the first batch that uses it. The canvas was created
    // by the back end, so drawing it later brings no second upload.
    EXPECT_EQ(kinds, (std::vector<K>{K::CreateRenderTarget, K::SetRenderTarget, K::Clear, K::Upload, K::Batch,
                                     K::SetRenderTarget, K::Clear, K::Batch, K::Present}));
    EXPECT_EQ(rec.ClearsOn(&canvas), std::vector<Color>{Color::Transparent()});
    EXPECT_EQ(rec.ClearsOn(nullptr), std::vector<Color>{Color::Black()});
    ASSERT_EQ(rec.SpritesOn(&canvas).size(), 1u);
    EXPECT_EQ(rec.SpritesOn(&canvas)[0].TargetName, "canvas");
    ASSERT_EQ(rec.SpritesOn(nullptr).size(), 1u);
    // The canvas is now the source of the sprite, having been the target of the one before.
    EXPECT_EQ(rec.SpritesOn(nullptr)[0].Texture, &canvas);
    EXPECT_EQ(rec.PresentCount(), 1);
}

TEST_F(SpriteBatchTest, AClearBeforeTheFirstDrawHappensOnlyIfSomethingIsDrawn) {
    // Three targets for three outcomes: a waiting clear that is used, one that never happens, and
    // one replaced by a direct clear.
    RenderTarget2D used(device, 480, 270, "used"), unused(device, 480, 270, "unused"), cleared(device, 8, 8, "cleared");
    auto drawTwoBatches = [&] {
        for (int i = 0; i < 2; ++i) {
            batch.Begin();
            batch.Draw(*atlas, Vector2(1, 2), Color::White());
            batch.End();
        }
    };
    device.SetRenderTarget(&unused);
    device.ClearBeforeFirstDraw(Color::Red());
    // Moving to another target without drawing leaves the red clear of the unused one undone.
    device.SetRenderTarget(&used);
    device.ClearBeforeFirstDraw(Color::Red());
    drawTwoBatches();
    device.SetRenderTarget(&cleared);
    device.ClearBeforeFirstDraw(Color::Red());
    device.Clear(Color::Black());  // a clear now replaces the one waiting for a draw
    drawTwoBatches();

    EXPECT_EQ(rec.ClearsOn(&unused), std::vector<Color>{}) << "nothing drawn, nothing cleared";
    EXPECT_EQ(rec.ClearsOn(&used), std::vector<Color>{Color::Red()}) << "once, before the first batch";
    EXPECT_EQ(rec.ClearsOn(&cleared), std::vector<Color>{Color::Black()});
    using K = GraphicsEventKind;
    // Only clears and batches on this target are kept; uploads would get in the way of the order
    // being checked.
    std::vector<K> onUsed;
    for (const GraphicsEvent& e : rec.Events())
        if (e.Target == &used && (e.Kind == K::Clear || e.Kind == K::Batch)) onUsed.push_back(e.Kind);
    EXPECT_EQ(onUsed, (std::vector<K>{K::Clear, K::Batch, K::Batch}));
    // Two batches each on the used and cleared targets.
    EXPECT_EQ(device.BatchesDrawn(), 4u);
}

TEST_F(SpriteBatchTest, TexturesReachTheBackEndOnceOnTheGameThreadBeforeFirstUse) {
    std::shared_ptr<Texture2D> made;
    std::thread loader([&] { made = Texture2D::SolidColor(4, 4, Color::Blue(), "made elsewhere"); });
    loader.join();
    // Creating a texture needs no device and sends nothing, so a loading thread may do it; handle
    // 0 means there is no GPU copy yet.
    EXPECT_EQ(made->BackendHandle(), 0u);
    // The second frame finds the copy made by the first, so there is one upload for two draws.
    for (int frame = 0; frame < 2; ++frame) {
        batch.Begin();
        batch.Draw(*made, Vector2(0, 0), Color::White());
        batch.End();
    }
    auto uploads = rec.EventsOf(GraphicsEventKind::Upload);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Texture, made.get());
    // The upload runs on the thread that draws, not on the one that made the texture.
    EXPECT_EQ(uploads[0].Thread, std::this_thread::get_id());
    EXPECT_EQ(rec.Events()[0].Kind, GraphicsEventKind::Upload);
    EXPECT_NE(made->BackendHandle(), 0u);
}

TEST_F(SpriteBatchTest, TheDeviceRefusesOtherThreads) {
    batch.Begin();
    batch.Draw(*atlas, Vector2(0, 0), Color::White());
    // Written by the other thread and read after the join, which makes the results visible here.
    bool refusedDraw = false, refusedClear = false;
    std::thread other([&] {
        // Caught inside the thread, because an exception leaving a thread's function ends the
        // program.
        try { batch.End(); } catch (const std::logic_error&) { refusedDraw = true; }
        try { device.Clear(Color::Black()); } catch (const std::logic_error&) { refusedClear = true; }
    });
    other.join();
    EXPECT_TRUE(refusedDraw);
    EXPECT_TRUE(refusedClear);
    // The refused End has sent none of the waiting sprites.
    EXPECT_TRUE(rec.Batches().empty());
}

TEST_F(SpriteBatchTest, DisposingFreesTheGpuCopyOnTheGameThread) {
    batch.Begin();
    batch.Draw(*atlas, Vector2(0, 0), Color::White());
    batch.Draw(*other, Vector2(0, 0), Color::White());
    batch.End();
    // The handles are copied now because the textures cannot be asked for them once they are
    // disposed or destroyed.
    uint32_t atlasHandle = atlas->BackendHandle(), otherHandle = other->BackendHandle();
    ASSERT_TRUE(rec.IsLive(atlasHandle) && rec.IsLive(otherHandle));

    atlas->Dispose();
    EXPECT_TRUE(atlas->IsDisposed());
    // On the game thread the release happens at once, and the CPU pixels go with it.
    EXPECT_FALSE(rec.IsLive(atlasHandle));
    EXPECT_TRUE(atlas->Pixels().empty());
    atlas->Dispose();  // twice is harmless

    // Dropped on the loading thread: the release waits for the device's next call on the game thread.
    std::thread loader([&] { other.reset(); });
    loader.join();
    // The fixture held the last reference, so the texture object is gone by now while its GPU copy
    // still waits to be freed.
    EXPECT_TRUE(rec.IsLive(otherHandle));
    device.Present();
    EXPECT_FALSE(rec.IsLive(otherHandle));
}

TEST_F(SpriteBatchTest, DisposingTheBoundTargetFallsBackToTheBackBuffer) {
    auto canvas = std::make_unique<RenderTarget2D>(device, 480, 270, "canvas");
    device.SetRenderTarget(canvas.get());
    // Destroyed while still bound. Device and back end must both let go of it, or later draws
    // would go to a target that no longer exists.
    canvas.reset();
    EXPECT_EQ(device.CurrentRenderTarget(), nullptr);
    EXPECT_EQ(rec.BoundTarget(), nullptr);
    // The viewport is the back buffer's size again, not the 480 by 270 of the lost target.
    EXPECT_EQ(device.ViewportBounds(), Rectangle(0, 0, 1280, 720));
}

TEST(GraphicsDevice, TexturesMayOutliveTheDevice) {
    auto texture = Texture2D::SolidColor(2, 2, Color::White(), "survivor");
    {
        // The device lives in this block only, and the batch, declared after it, is destroyed
        // first.
        Recorded r;
        SpriteBatch batch(*r.device);
        batch.Begin();
        batch.Draw(*texture, Vector2(0, 0), Color::White());
        batch.End();
        EXPECT_NE(texture->BackendHandle(), 0u);
    }
    // The device's end resets the handle, so the Dispose below finds no GPU copy to free and has
    // no need of the device.
    EXPECT_EQ(texture->BackendHandle(), 0u);
    texture->Dispose();
    EXPECT_TRUE(texture->IsDisposed());
}

TEST(GraphicsDevice, ATextureOnTheGpuOfOneDeviceIsRefusedByAnother) {
    auto texture = Texture2D::SolidColor(2, 2, Color::White(), "shared");
    // Two separate devices, each with its own recorder; the texture gets its GPU copy from the
    // first one to draw it.
    Recorded first, second;
    SpriteBatch a(*first.device), b(*second.device);
    a.Begin();
    a.Draw(*texture, Vector2(0, 0), Color::White());
    a.End();
    b.Begin();
    b.Draw(*texture, Vector2(0, 0), Color::White());
    // The Draw is accepted, and the refusal comes at End, when the waiting sprites are sent to a
    // device that does not own the copy.
    EXPECT_THROW(b.End(), std::logic_error);
}

// A loading task queues what it decoded; the game thread uploads it at the next present, before any frame
// draws it, and the CPU copy goes.
TEST_F(SpriteBatchTest, QueuedTexturesUploadAtThePresentAndDropTheirPixels) {
    auto disposedFirst = Texture2D::SolidColor(4, 4, Color::Blue(), "disposed first");
    // Queueing is allowed from another thread, unlike drawing or clearing, because the upload
    // itself waits for the game thread.
    std::thread loader([&] {
        device.QueueUpload(atlas);
        device.QueueUpload(atlas);  // twice: still one upload
        device.QueueUpload(disposedFirst);
        // Disposed after being queued, so the queue holds an entry with nothing left to upload.
        disposedFirst->Dispose();
    });
    loader.join();
    // Requests are counted, not textures: the atlas twice and the disposed one. They shrink to a
    // single upload at the present.
    EXPECT_EQ(device.QueuedUploads(), 3u);
    EXPECT_TRUE(rec.EventsOf(GraphicsEventKind::Upload).empty());
    // The CPU pixels must still be there while the upload waits.
    EXPECT_EQ(atlas->Pixels().size(), 64u * 32u);

    device.Present();
    const auto uploads = rec.EventsOf(GraphicsEventKind::Upload);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Name, "atlas");
    EXPECT_EQ(uploads[0].PixelCount, 64u * 32u);
    EXPECT_TRUE(rec.IsLive(atlas->BackendHandle()));
    EXPECT_TRUE(atlas->Pixels().empty());
    EXPECT_EQ(device.QueuedUploads(), 0u);

    batch.Begin();
    batch.Draw(*atlas, Vector2(0, 0), Color::White());
    batch.End();
    // The draw uses the copy that is already there. A second upload would have nothing to send, as
    // the pixels were dropped.
    EXPECT_EQ(rec.EventsOf(GraphicsEventKind::Upload).size(), 1u);
    EXPECT_EQ(rec.SpritesWith(*atlas).size(), 1u);
}

// Disposing on the loading thread while the game thread uploads: whichever side comes second frees the
// GPU copy, so none is left behind and none is freed twice (run under ThreadSanitizer too).
TEST_F(SpriteBatchTest, DisposingDuringTheUploadLeavesNoGpuCopyBehind) {
    // Many rounds, so that the disposal gets the chance to fall before, during and after the
    // upload.
    for (int round = 0; round < 200; ++round) {
        auto texture = Texture2D::SolidColor(16, 16, Color::White(), "raced");
        device.QueueUpload(texture);
        std::thread loader([&] { texture->Dispose(); });
        // Runs while the loader may be disposing the same texture, so nothing can be said of the
        // outcome until the join.
        device.UploadQueued();
        loader.join();
        device.Present();  // frees what the loading thread dropped
        EXPECT_EQ(texture->BackendHandle(), 0u);
    }
    // Rounds where the disposal came first may have uploaded nothing; each copy that was made must
    // have been freed.
    for (const GraphicsEvent& upload : rec.EventsOf(GraphicsEventKind::Upload))
        EXPECT_FALSE(rec.IsLive(upload.Handle)) << upload.Handle;
}
