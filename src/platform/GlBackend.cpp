#include "platform/GlBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/DeviceErrors.h"
#include "platform/DisplayProbe.h"

namespace qv {

namespace {

// Quads per draw call, the sprite batch's batch: the vertex buffer holds one such batch (80 KiB) and the
// index buffer its indices, made once.
constexpr size_t QuadsPerDraw = 1024;
constexpr size_t VerticesPerDraw = QuadsPerDraw * 4;

const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
uniform vec4 uScaleOffset;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition * uScaleOffset.xy + uScaleOffset.zw, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

// The tint is premultiplied like the texels, so one multiply serves every blend mode.
const char* FragmentShader = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vTexCoord) * vColor; }
)";

[[noreturn]] void Fail(const std::string& what) {
    throw NoSuitableGraphicsDeviceException(what + ": " + SDL_GetError());
}

bool AskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) return false;
    // The hint may list several drivers, separated by commas.
    const std::string list = std::string(",") + asked + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

GLuint CompileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw NoSuitableGraphicsDeviceException(std::string("Sprite shader does not compile: ") + log);
    }
    return shader;
}

// An opaque draw writes its colours as they are: with blending off the driver never reads what lies below, which a
// software driver otherwise does for every pixel of the full-window picture each frame.
void SetBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode) {
    case BlendMode::AlphaBlend: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Additive: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    case BlendMode::Opaque: break;
    case BlendMode::NonPremultiplied: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

// Mesa's software driver (llvmpipe, what a machine without a GPU draws with) rasterizes on threads of its own
// unless told otherwise, and the release Debian ships lets the game thread free a finished draw's fence while the
// driver's thread that signalled it still holds the fence's lock: that thread then unlocks freed memory, a small
// block whose words glibc's heap keeps its free lists in ("malloc(): smallbin double linked list corrupted" when
// it next hands one out). ThreadSanitizer catches it at the swap: the fence's lock destroyed while a driver thread
// holds it, then unlocked by that thread. Drawn on the calling thread alone, the driver has no second thread to
// race with. Only that driver reads the variable, when its screen is made; a value the player set stands.
void KeepSoftwareDriverOnThisThread() { setenv("LP_NUM_THREADS", "0", 0); }

}  // namespace

void StartVideoSystem(std::chrono::milliseconds patience) {
    KeepSoftwareDriverOnThisThread();  // before the video system loads the driver
    // An X display that is named but slow (a loaded machine, a server still starting) is waited for before the
    // window system starts, which would otherwise settle at once on a driver that shows nothing. A driver named
    // on purpose, or a Wayland session (which SDL reaches on its own), is left to SDL.
    // The patience runs from the first start that has not reached the display: the desktop's size, asked (and
    // turned away) before the window opens, would otherwise have the player wait twice over.
    static std::optional<std::chrono::steady_clock::time_point> unreached;
    if (!unreached) unreached = std::chrono::steady_clock::now() + patience;
    const auto deadline = *unreached;
    const auto left = [deadline] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    const auto named = [](const char* variable) { return std::getenv(variable) && *std::getenv(variable); };
    const std::string display = named("DISPLAY") ? std::getenv("DISPLAY") : "not set";
    if (named("DISPLAY") && !named("WAYLAND_DISPLAY") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        const DisplayProbe probe = WaitForXDisplay(display, left());
        if (probe.Answer != DisplayAnswer::Accepts)
            throw NoDisplayException("The display " + display + " cannot be reached: " + probe.Reason);
    }
    // A server that took the connection may still turn the window system's first client away for a moment (seen
    // under load): more tries, half a second apart, until the display's patience is spent, before the player is
    // told there is none.
    const bool mayComeUp = named("DISPLAY") || named("WAYLAND_DISPLAY");
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("Cannot start the video system");
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool windowless = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
        if (!windowless || AskedFor(driver)) {
            unreached.reset();
            return;
        }
        const std::string name = driver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!mayComeUp || (attempt > 1 && std::chrono::steady_clock::now() >= deadline))
            throw NoDisplayException("No display to open the window on: only the '" + name +
                                     "' video driver, which shows nothing, could start (DISPLAY is " + display + ")");
        std::fprintf(stderr, "The display %s turned the window away; trying again\n", display.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

GlBackend::GlBackend(const WindowSettings& settings) : _thread(std::this_thread::get_id()) {
    StartVideoSystem();
    try {
        CreateContext(settings);
        CreatePipeline();
        ApplyWindowSettings(settings);
        SetRenderTarget(nullptr);
    } catch (...) {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
}

GlBackend::~GlBackend() {
    SDL_GL_MakeCurrent(_window, _context);
    for (auto [texture, fbo] : _framebuffers) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
    }
    glDeleteSamplers(2, _samplers);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlBackend::CheckThread() const {
    if (std::this_thread::get_id() != _thread) throw std::logic_error("OpenGL called off the game thread");
}

void GlBackend::CreateContext(const WindowSettings& settings) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (settings.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    _window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.Width,
                               settings.Height, flags);
    if (!_window) Fail("Cannot open the window");
    _context = SDL_GL_CreateContext(_window);
    if (!_context) Fail("Cannot create an OpenGL 3.3 context");
    MakeCurrent();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
}

void GlBackend::CreatePipeline() {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, VertexShader), fs = CompileShader(GL_FRAGMENT_SHADER, FragmentShader);
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) throw NoSuitableGraphicsDeviceException("Sprite shader does not link");
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, "uTexture"), 0);
    _scaleOffsetUniform = glGetUniformLocation(_program, "uScaleOffset");

    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(VerticesPerDraw * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    _pending.resize(VerticesPerDraw);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Color)));

    // Every quad is two triangles over its four vertices: top-left, top-right, bottom-left, bottom-right.
    std::vector<uint16_t> indices(QuadsPerDraw * 6);
    for (size_t q = 0; q < QuadsPerDraw; ++q) {
        uint16_t v = uint16_t(q * 4);
        uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3), uint16_t(v + 2)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);

    glGenSamplers(2, _samplers);
    for (int i = 0; i < 2; ++i) {
        GLint wrap = i == int(SamplerMode::PointClamp) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glSamplerParameteri(_samplers[i], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(_samplers[i], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(_samplers[i], GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(_samplers[i], GL_TEXTURE_WRAP_T, wrap);
    }
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

void GlBackend::ApplyWindowSettings(const WindowSettings& settings) {
    CheckThread();
    SDL_SetWindowTitle(_window, settings.Title.c_str());
    SDL_SetWindowResizable(_window, settings.Resizable ? SDL_TRUE : SDL_FALSE);
    if (!settings.FullScreen) {
        SDL_SetWindowFullscreen(_window, 0);
        SDL_SetWindowSize(_window, settings.Width, settings.Height);
        SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else if (settings.HardwareModeSwitch) {
        SDL_DisplayMode wanted{}, closest{};
        wanted.w = settings.Width;
        wanted.h = settings.Height;
        int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr) Fail("No display mode near the asked size");
        SDL_SetWindowFullscreen(_window, 0);
        if (SDL_SetWindowDisplayMode(_window, &closest) != 0) Fail("Cannot set the display mode");
        if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN) != 0) Fail("Cannot enter full screen");
    } else if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Fail("Cannot enter borderless full screen");
    }
    // Some drivers refuse to change the swap interval: the game's loop then paces frames itself.
    _vsync = settings.VSync && SDL_GL_SetSwapInterval(1) == 0;
    if (!_vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
    _refreshRate = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

Point GlBackend::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

uint32_t GlBackend::WindowId() const { return SDL_GetWindowID(_window); }

void GlBackend::MakeCurrent() {
    CheckThread();
    if (SDL_GL_MakeCurrent(_window, _context) != 0) Fail("Cannot make the OpenGL context current");
}

void GlBackend::Finish() {
    CheckThread();
    FlushPending();
    glFinish();
}

void GlBackend::UseViewport() {
    Point size = _boundTexture ? _targetSizes.at(_boundTexture) : DrawableSize();
    if (size == _viewport) return;
    _viewport = size;
    glViewport(0, 0, size.X, size.Y);
    // Pixel (0, 0) is the top-left. A render target keeps its top row first in memory, as a loaded texture
    // does, so it is drawn unflipped and reads back the right way up when drawn as a texture.
    float sy = _boundTexture ? 2.0f / float(size.Y) : -2.0f / float(size.Y);
    glUniform4f(_scaleOffsetUniform, 2.0f / float(size.X), sy, -1.0f, _boundTexture ? -1.0f : 1.0f);
}

void GlBackend::SetRenderTarget(RenderTarget2D* target) {
    CheckThread();
    FlushPending();
    _boundTexture = target ? target->BackendHandle() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, _boundTexture ? _framebuffers.at(_boundTexture) : 0);
    _viewport = {-1, -1};
    UseViewport();
}

void GlBackend::Clear(Color color) {
    CheckThread();
    FlushPending();
    UseViewport();
    glClearColor(color.R / 255.0f, color.G / 255.0f, color.B / 255.0f, color.A / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

Rectangle GlBackend::ViewportBounds() const {
    Point size = _boundTexture ? _targetSizes.at(_boundTexture) : DrawableSize();
    return {0, 0, size.X, size.Y};
}

uint32_t GlBackend::UploadTexture(const Texture2D& texture, std::span<const uint32_t> pixels) {
    CheckThread();
    FlushPending();
    if (texture.Width() > _maxTextureSize || texture.Height() > _maxTextureSize)
        throw std::runtime_error("Texture '" + texture.Name() + "' is larger than the GPU allows");
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    _texture = id;
    return id;
}

uint32_t GlBackend::CreateRenderTarget(RenderTarget2D& target) {
    CheckThread();
    FlushPending();
    if (target.Width() > _maxTextureSize || target.Height() > _maxTextureSize)
        throw std::runtime_error("Render target '" + target.Name() + "' is larger than the GPU allows");
    GLuint id = 0, fbo = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.Width(), target.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    _texture = id;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundTexture ? _framebuffers.at(_boundTexture) : 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &id);
        throw std::runtime_error("Render target '" + target.Name() + "' cannot be drawn into");
    }
    _framebuffers[id] = fbo;
    _targetSizes[id] = {target.Width(), target.Height()};
    // New contents start transparent, as the framework's targets do.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundTexture ? _framebuffers.at(_boundTexture) : 0);
    return id;
}

void GlBackend::ReleaseTexture(uint32_t handle) {
    CheckThread();
    FlushPending();
    if (auto it = _framebuffers.find(handle); it != _framebuffers.end()) {
        glDeleteFramebuffers(1, &it->second);  // a bound framebuffer falls back to the back buffer
        _framebuffers.erase(it);
        _targetSizes.erase(handle);
        if (_boundTexture == handle) {
            _boundTexture = 0;
            _viewport = {-1, -1};
        }
    }
    if (_texture == handle) _texture = 0;
    glDeleteTextures(1, &handle);
}

void GlBackend::ApplyState(const SpriteBatchState& state, uint32_t texture) {
    if (_blend != int(state.Blend)) {
        _blend = int(state.Blend);
        SetBlend(state.Blend);
    }
    if (_sampler != int(state.Sampler)) {
        _sampler = int(state.Sampler);
        glBindSampler(0, _samplers[_sampler]);
    }
    if (_texture != texture) {
        _texture = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

namespace {

// The corners of a turned or transformed sprite: `lx`, `ly` are the corners about the position, unturned.
// Out of line, so that the common unturned sprite's path stays short.
[[gnu::noinline]] void WriteTurnedQuad(const SpriteItem& s, const Matrix* transform, const float lx[4],
                                       const float ly[4], const float us[4], const float vs[4], uint32_t color,
                                       SpriteVertex* out) {
    float sin = 0, cos = 1;
    if (s.Rotation != 0) {
        sin = std::sin(s.Rotation);
        cos = std::cos(s.Rotation);
    }
    for (int i = 0; i < 4; ++i) {
        Vector2 p(s.Position.X + lx[i] * cos - ly[i] * sin, s.Position.Y + lx[i] * sin + ly[i] * cos);
        if (transform) p = transform->Transform(p);
        out[i] = {p.X, p.Y, us[i], vs[i], color};
    }
}

}  // namespace

// Corners in order top-left, top-right, bottom-left, bottom-right of the unflipped quad; a flip swaps the
// texture coordinates only, so the origin and the quad stay where the unflipped sprite would be.
void WriteSpriteQuad(const SpriteItem& s, const Matrix* transform, SpriteVertex* out) {
    const float w = s.Destination ? float(s.Destination->Width) : float(s.Source.Width) * s.Scale.X;
    const float h = s.Destination ? float(s.Destination->Height) : float(s.Source.Height) * s.Scale.Y;
    const float ox = -s.Origin.X * s.Scale.X, oy = -s.Origin.Y * s.Scale.Y;
    const float tw = float(s.Texture->Width()), th = float(s.Texture->Height());
    float u0 = float(s.Source.X) / tw, u1 = float(s.Source.X + s.Source.Width) / tw;
    float v0 = float(s.Source.Y) / th, v1 = float(s.Source.Y + s.Source.Height) / th;
    if (HasFlag(s.Effects, SpriteEffects::FlipHorizontally)) std::swap(u0, u1);
    if (HasFlag(s.Effects, SpriteEffects::FlipVertically)) std::swap(v0, v1);
    const uint32_t color = s.Tint.PackedRGBA();
    const float x1 = ox + w, y1 = oy + h;
    if (s.Rotation != 0 || transform) {
        const float lx[4] = {ox, x1, ox, x1}, ly[4] = {oy, oy, y1, y1};
        const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
        WriteTurnedQuad(s, transform, lx, ly, us, vs, color, out);
        return;
    }
    // What the turn gives with cos 1 and sin 0, exactly: the sums alone. Most sprites take this way.
    const float left = s.Position.X + ox, right = s.Position.X + x1;
    const float top = s.Position.Y + oy, bottom = s.Position.Y + y1;
    out[0] = {left, top, u0, v0, color};
    out[1] = {right, top, u1, v0, color};
    out[2] = {left, bottom, u0, v1, color};
    out[3] = {right, bottom, u1, v1, color};
}

// Sprites wait in a buffer of one draw's worth of quads; consecutive batches with one texture and one state
// share it. It is drawn when full, when the texture or state changes, and before anything else is drawn,
// bound, cleared, read or presented: the sprite batch's full batches of 1024 sprites cost one draw call each.
void GlBackend::DrawSprites(const SpriteBatchState& state, std::span<const SpriteItem> sprites) {
    CheckThread();
    const Matrix* transform = state.Transform == Matrix::Identity() ? nullptr : &state.Transform;
    for (const SpriteItem& sprite : sprites) {
        const uint32_t texture = sprite.Texture->BackendHandle();
        if (_pendingCount > 0 && (texture != _pendingTexture || state.Blend != _pendingState.Blend ||
                                  state.Sampler != _pendingState.Sampler))
            FlushPending();
        if (_pendingCount == 0) {
            _pendingTexture = texture;
            _pendingState = state;
        }
        WriteSpriteQuad(sprite, transform, &_pending[_pendingCount]);
        _pendingCount += 4;
        if (_pendingCount == VerticesPerDraw) FlushPending();
    }
}

void GlBackend::FlushPending() {
    if (_pendingCount == 0) return;
    // Taken before anything that can throw: a full count left standing would have the next sprite written past
    // the end of the buffer. A failed flush drops its sprites, never the memory around them.
    const size_t count = std::exchange(_pendingCount, 0);
    UseViewport();
    ApplyState(_pendingState, _pendingTexture);
    StreamVertices(count);
    glDrawElements(GL_TRIANGLES, GLsizei(count / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++_drawCalls;
}

// Each draw gets fresh storage for its vertices (the old storage is orphaned and lives on until the draws
// that read it are done), so writing never waits for the GPU; the driver recycles the small blocks.
void GlBackend::StreamVertices(size_t count) {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(VerticesPerDraw * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * sizeof(Vertex)), _pending.data());
}

std::vector<Color> GlBackend::ReadPixels(Rectangle area) {
    CheckThread();
    FlushPending();
    std::vector<Color> pixels(size_t(area.Width) * size_t(area.Height));
    int y = _boundTexture ? area.Y : ViewportBounds().Height - area.Y - area.Height;
    glReadPixels(area.X, y, area.Width, area.Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (!_boundTexture) {  // the back buffer's rows come bottom first
        for (int r = 0; r < area.Height / 2; ++r)
            std::swap_ranges(pixels.begin() + r * area.Width, pixels.begin() + (r + 1) * area.Width,
                             pixels.end() - (r + 1) * area.Width);
    }
    return pixels;
}

void GlBackend::Present() {
    CheckThread();
    FlushPending();
    SDL_GL_SwapWindow(_window);
}

}  // namespace qv
