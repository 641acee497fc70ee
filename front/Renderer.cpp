/*
 * Turns one frame's draw lists into GL calls with two shader programs: one for meshes and their
 * shadows, one for textured or plain quads and lines. Meshes and textures are uploaded when first
 * drawn, kept by key and stamped with the frame number, so that those long unused can be evicted.
 * Quads and lines stream through one small dynamic vertex buffer. The world passes run before the
 * interface and pass GL state on: the depth test and blend function left by the mesh pass serve
 * later ones, so reordering the passes means checking that state.
 */
#include "front/Renderer.h"

#include <GL/glew.h>

#include <cmath>

#include "engine/core/Log.h"
#include "front/TextRenderer.h"

namespace front {
namespace {

// Desktop GL 3.3 header; the bodies are valid GLSL ES 3.00 as well.
const char* kHeader = "#version 330 core\n";

const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 uColor;
uniform int uMode;        // 0 lit, 1 unlit, 2 planar shadow
uniform vec3 uLightDir;
uniform float uGround;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    if (uMode == 2) {
        vec3 l = normalize(uLightDir);
        float ly = min(l.y, -0.05);
        w.xyz -= l * ((w.y - uGround) / ly);
        w.y = uGround + 0.01;
    }
    vWorld = w.xyz;
    vColor = aColor * uColor;
    gl_Position = uProj * uView * w;
}
)";

// Lit faces keep between 50% and 100% of their colour, depending on how squarely they face the
// light. The normal is flipped to the viewer because back faces are drawn too. Fog thickens with
// the square of distance times density: at density 0.02 and distance 50, d is 1 and exp(-1) leaves
// 37% of the face's own colour. Shadows skip the fog.
const char* kMeshFS = R"(
precision mediump float;
in vec3 vWorld;
in vec4 vColor;
uniform int uMode;
uniform vec3 uLight;
uniform vec3 uCamPos;
uniform vec4 uShadowColor;
uniform int uFog;
uniform vec4 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 0) {
        // Flat shading: the face normal from screen-space derivatives, turned to the viewer.
        vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
        float diffuse = max(dot(n, -normalize(uLight)), 0.0);
        c.rgb *= 0.5 + 0.5 * diffuse;
    } else if (uMode == 2) {
        c = uShadowColor;
    }
    if (uFog == 1 && uMode != 2) {
        float d = length(vWorld - uCamPos) * uFogDensity;
        c.rgb = mix(uFogColor.rgb, c.rgb, clamp(exp(-d * d), 0.0, 1.0));
    }
    fragColor = c;
}
)";

// Screen pixels count from the bottom left with y upwards, as GL's clip space does: on a 1280 wide
// screen x = 320 maps to 320 / 1280 * 2 - 1 = -0.5.
const char* kUiVS = R"(
layout(location = 0) in vec3 aPos;   // pixels, or world units with uWorld
layout(location = 1) in vec2 aUV;
uniform vec2 uScreen;
uniform int uWorld;
uniform mat4 uMvp;
out vec2 vUV;
void main() {
    vUV = aUV;
    if (uWorld == 1) gl_Position = uMvp * vec4(aPos, 1.0);
    else gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(
precision mediump float;
in vec2 vUV;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uGrey;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uHasTex == 1) c *= texture(uTex, vUV);
    if (uGrey == 1) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    fragColor = c;
}
)";

// Whether a shader or program reached `status`; logs its info log when not.
template <class GetIv, class GetLog>
bool Succeeded(unsigned object, GLenum status, GetIv getiv, GetLog getLog, const char* what) {
    int ok = 0;
    getiv(object, status, &ok);
    if (ok) return true;
    char log[2048];
    getLog(object, sizeof log, nullptr, log);
    engine::Log::Error("{}: {}", what, log);
    return false;
}

unsigned Compile(unsigned kind, const char* body) {
    unsigned s = glCreateShader(kind);
    const char* parts[] = {kHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    if (!Succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader does not compile")) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* vs, const char* fs) {
    unsigned v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    if (!Succeeded(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader program does not link")) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Gives -1 for a name the linked program does not use, and GL silently ignores setting that
// location. A misspelt uniform therefore raises no error.
int U(unsigned program, const char* name) { return glGetUniformLocation(program, name); }
void SetColor(unsigned p, const char* n, Color c) { glUniform4f(U(p, n), c.r, c.g, c.b, c.a); }
// No transposing: the matrices are stored column by column, m[column][row], as GL expects.
void SetMatrix(unsigned p, const char* n, const Matrix4x4& m) { glUniformMatrix4fv(U(p, n), 1, GL_FALSE, &m.m[0][0]); }

struct MeshVertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
};

}  // namespace

bool Renderer::Init(const std::string& fontPath) {
    mMeshProgram = Link(kMeshVS, kMeshFS);
    mUiProgram = Link(kUiVS, kUiFS);
    if (!mMeshProgram || !mUiProgram) return false;
    glGenVertexArrays(1, &mDynVao);
    glGenBuffers(1, &mDynVbo);
    // The vertex array records the attribute layout together with the buffer bound at that moment,
    // so both are bound first. Later glBufferData calls replace the contents but keep the buffer,
    // and the layout of three position and two texture floats stays valid.
    glBindVertexArray(mDynVao);
    glBindBuffer(GL_ARRAY_BUFFER, mDynVbo);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    mText = std::make_unique<TextRenderer>(fontPath);
    return true;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // The GL context must still be current here, since the names are deleted through it. A failed
    // Init can leave zeros, hence the tests below.
    for (auto& [k, m] : mMeshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [k, t] : mTextures) glDeleteTextures(1, &t.id);
    mText.reset();
    if (mDynVbo) glDeleteBuffers(1, &mDynVbo);
    if (mDynVao) glDeleteVertexArrays(1, &mDynVao);
    if (mMeshProgram) glDeleteProgram(mMeshProgram);
    if (mUiProgram) glDeleteProgram(mUiProgram);
}

Renderer::GpuMesh& Renderer::Upload(const MeshData& mesh) {
    // A new key creates an empty entry whose vao of 0 means not uploaded yet. References into the
    // map survive later insertions, so the caller may hold the result until Evict removes the
    // entry.
    GpuMesh& g = mMeshes[mesh.key];
    g.lastFrame = mFrame;
    // The stamp above comes before this early return, or meshes drawn from the cache would look
    // unused and be evicted.
    if (g.vao && g.version == mesh.version) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    std::vector<MeshVertex> verts(mesh.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up();
        engine::Color32 c = i < mesh.colors.size() ? mesh.colors[i] : engine::Color32(255, 255, 255, 255);
        verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}};
    }
    std::vector<uint32_t> idx;
    idx.reserve(mesh.indices.size());
    for (uint32_t i : mesh.indices)
        if (i < verts.size()) idx.push_back(i);  // a broken index list must not read out of bounds
    idx.resize(idx.size() / 3 * 3);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<long>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<long>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(2);
    glBindVertexArray(0);
    g.count = static_cast<int>(idx.size());
    g.version = mesh.version;
    return g;
}

unsigned Renderer::Texture(const TextureData& tex) {
    // Checked before the map is touched, so bad images leave no entry. The result 0 makes
    // DrawQuad2D fall back to plain colour. Widening to size_t first keeps the byte count from
    // overflowing int.
    if (!tex.pixels || tex.width <= 0 || tex.height <= 0 ||
        tex.pixels->size() < static_cast<size_t>(tex.width) * tex.height * 4)
        return 0;
    GpuTexture& g = mTextures[tex.key];
    g.lastFrame = mFrame;
    // Unlike meshes there is no version: while the entry lives, changed pixels under the same key
    // are not uploaded.
    if (g.id) return g.id;
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width, tex.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.pixels->data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

void Renderer::Draw(const FrameDraw& frame, int width, int height) {
    // Counted first because the caches stamp their entries with this number during the frame.
    ++mFrame;
    if (mText) mText->BeginFrame(mFrame);
    glViewport(0, 0, width, height);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    // Clearing depth needs the depth mask on, which is why the passes that switch it off restore
    // it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.hasCamera) {
        DrawMeshes(frame);
        DrawWorldTexts(frame);
        DrawParticles(frame);
        DrawLines(frame);
    }
    DrawUI(frame, width, height);
    if (mFrame % 60 == 0) Evict();
}

void Renderer::DrawMeshes(const FrameDraw& frame) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a face are drawn, and blending is off, so a low alpha does not make a mesh
    // see-through.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    unsigned p = mMeshProgram;
    glUseProgram(p);
    SetMatrix(p, "uView", frame.view);
    SetMatrix(p, "uProj", frame.projection);
    glUniform3f(U(p, "uLight"), 0.35f, -1.0f, 0.45f);
    glUniform3f(U(p, "uCamPos"), frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z);
    glUniform1i(U(p, "uFog"), frame.fog.enabled ? 1 : 0);
    SetColor(p, "uFogColor", frame.fog.color);
    glUniform1f(U(p, "uFogDensity"), frame.fog.density);
    for (const MeshDraw& d : frame.meshes) {
        if (!d.mesh || d.mesh->indices.empty()) continue;
        GpuMesh& g = Upload(*d.mesh);
        SetMatrix(p, "uModel", d.model);
        SetColor(p, "uColor", d.color);
        glUniform1i(U(p, "uMode"), d.unlit ? 1 : 0);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
    // Planar shadows: flattened onto the ground, blended, drawn once per pixel via stencil.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    // The first fragment on a pixel finds 0, passes and raises it to 1, so later ones fail.
    // Without this, overlapping triangles of a half transparent shadow would darken twice, to 75%
    // instead of 50%. All meshes must be drawn before, so that the shadows blend over the ground
    // and are hidden by what stands in front.
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    // Shadows are tested against depth but leave it unchanged, so they hide nothing drawn later.
    glDepthMask(GL_FALSE);
    glUniform1i(U(p, "uMode"), 2);
    for (const MeshDraw& d : frame.meshes) {
        if (!d.shadow || !d.mesh || d.mesh->indices.empty()) continue;
        GpuMesh& g = Upload(*d.mesh);
        SetMatrix(p, "uModel", d.model);
        glUniform3f(U(p, "uLightDir"), d.lightDir.x, d.lightDir.y, d.lightDir.z);
        glUniform1f(U(p, "uGround"), d.groundHeight);
        SetColor(p, "uShadowColor", d.shadowColor);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glBindVertexArray(0);
}

void Renderer::DrawParticles(const FrameDraw& frame) {
    if (frame.particles.empty()) return;
    // Camera right and up in world space are the first two rows of the view rotation.
    Vector3 right(frame.view.m[0][0], frame.view.m[1][0], frame.view.m[2][0]);
    Vector3 up(frame.view.m[0][1], frame.view.m[1][1], frame.view.m[2][1]);
    unsigned p = mUiProgram;
    glUseProgram(p);
    glUniform1i(U(p, "uWorld"), 1);
    glUniform1i(U(p, "uHasTex"), 0);
    glUniform1i(U(p, "uGrey"), 0);
    SetMatrix(p, "uMvp", frame.projection * frame.view);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are hidden by solid meshes but must not hide each other, as they are drawn in list
    // order without sorting.
    glDepthMask(GL_FALSE);
    glBindVertexArray(mDynVao);
    glBindBuffer(GL_ARRAY_BUFFER, mDynVbo);
    for (const Billboard& b : frame.particles) {
        Vector3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
        Vector3 c[4] = {b.position - r - u, b.position - r + u, b.position + r + u, b.position + r - u};
        float v[] = {c[0].x, c[0].y, c[0].z, 0, 1, c[1].x, c[1].y, c[1].z, 0, 0, c[2].x, c[2].y, c[2].z, 1, 0,
                     c[0].x, c[0].y, c[0].z, 0, 1, c[2].x, c[2].y, c[2].z, 1, 0, c[3].x, c[3].y, c[3].z, 1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        SetColor(p, "uColor", b.color);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Renderer::DrawWorldTexts(const FrameDraw& frame) {
    if (frame.texts.empty() || !mText) return;
    unsigned p = mUiProgram;
    glUseProgram(p);
    glUniform1i(U(p, "uWorld"), 1);
    glUniform1i(U(p, "uGrey"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(mDynVao);
    glBindBuffer(GL_ARRAY_BUFFER, mDynVbo);
    for (const WorldText& t : frame.texts) {
        const TextImage& img = mText->Get(t.text.text, std::max(8, t.text.fontSize), 0);
        if (!img.texture) continue;
        // The font size only decides the image's resolution; the size in the world comes from
        // t.height, with the width following the image's shape: height 0.5 and a 200 x 50 image
        // give width 2.
        float h = t.height, w = h * img.width / std::max(1, img.height);
        float x0 = -w * 0.5f, x1 = w * 0.5f, y0 = -h * 0.5f, y1 = h * 0.5f;
        float v[] = {x0, y0, 0, 0, 1, x0, y1, 0, 0, 0, x1, y1, 0, 1, 0, x0, y0, 0, 0, 1, x1, y1, 0, 1, 0, x1, y0, 0, 1, 1};
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        SetMatrix(p, "uMvp", frame.projection * frame.view * t.model);
        SetColor(p, "uColor", t.text.color);
        glUniform1i(U(p, "uHasTex"), 1);
        glBindTexture(GL_TEXTURE_2D, img.texture);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindVertexArray(0);
}

void Renderer::DrawLines(const FrameDraw& frame) {
    if (frame.lines.empty()) return;
    unsigned p = mUiProgram;
    glUseProgram(p);
    glUniform1i(U(p, "uWorld"), 1);
    glUniform1i(U(p, "uHasTex"), 0);
    glUniform1i(U(p, "uGrey"), 0);
    SetMatrix(p, "uMvp", frame.projection * frame.view);
    // The blend function is the one DrawMeshes set earlier in the same frame.
    glEnable(GL_BLEND);
    glBindVertexArray(mDynVao);
    glBindBuffer(GL_ARRAY_BUFFER, mDynVbo);
    for (const LineDraw& l : frame.lines) {
        // Set per line, so lines that show through solid meshes can mix with ones that are hidden
        // by them.
        if (l.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        float v[] = {l.start.x, l.start.y, l.start.z, 0, 0, l.end.x, l.end.y, l.end.z, 0, 0};
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        SetColor(p, "uColor", l.color);
        glDrawArrays(GL_LINES, 0, 2);
    }
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void Renderer::DrawQuad2D(const Vector2 c[4], Vector2 uvMin, Vector2 uvMax, Color color, unsigned texture, bool grey,
                          int width, int height) {
    // Relies on DrawUI having activated the program, bound the dynamic buffer and set the screen
    // size; called on its own it would draw with whatever is bound.
    unsigned p = mUiProgram;
    // Corners: bottom-left, top-left, top-right, bottom-right; v grows downwards in the texture.
    float v[] = {c[0].x, c[0].y, 0, uvMin.x, uvMax.y, c[1].x, c[1].y, 0, uvMin.x, uvMin.y,
                 c[2].x, c[2].y, 0, uvMax.x, uvMin.y, c[0].x, c[0].y, 0, uvMin.x, uvMax.y,
                 c[2].x, c[2].y, 0, uvMax.x, uvMin.y, c[3].x, c[3].y, 0, uvMax.x, uvMax.y};
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    SetColor(p, "uColor", color);
    glUniform1i(U(p, "uHasTex"), texture ? 1 : 0);
    glUniform1i(U(p, "uGrey"), grey ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void Renderer::DrawText2D(const UIItem& item, int width, int height) {
    if (!mText) return;
    const TextDraw& t = item.text;
    // Only the bottom-left and top-right corners are used, so text is laid out in an upright box
    // even if the item is rotated; its width also limits the lines.
    Vector2 lo = item.corners[0], hi = item.corners[2];
    int wrap = static_cast<int>(std::max(0.0f, hi.x - lo.x));
    int a = static_cast<int>(t.align);
    // Alignments are numbered row by row, three to a row: 4 gives column 1, row 1, the centre, and
    // 6 gives column 0, row 2, the lower left.
    int col = a % 3, row = a / 3;  // row 0 = upper
    // Wrapped lines line up as the whole text does: a centred hint stays centred line by line.
    const TextImage& img = mText->Get(t.text, std::max(6, t.fontSize), wrap > 0 ? wrap : 0, col);
    if (!img.texture) return;
    float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    float x = col == 0 ? lo.x : (col == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w);
    float y = row == 0 ? hi.y - h : (row == 1 ? (lo.y + hi.y - h) * 0.5f : lo.y);
    auto quad = [&](float dx, float dy, Color c) {
        Vector2 q[4] = {{x + dx, y + dy}, {x + dx, y + h + dy}, {x + w + dx, y + h + dy}, {x + w + dx, y + dy}};
        DrawQuad2D(q, {0, 0}, {1, 1}, c, img.texture, false, width, height);
    };
    // The outline is four shifted copies laid under the text. Its alpha is scaled by the text's,
    // so both fade together.
    if (t.outline) {
        float ox = t.outlineDistance.x, oy = t.outlineDistance.y;
        Color oc = t.outlineColor;
        oc.a *= t.color.a;
        quad(ox, oy, oc);
        quad(-ox, oy, oc);
        quad(ox, -oy, oc);
        quad(-ox, -oy, oc);
    }
    quad(0, 0, t.color);
}

void Renderer::DrawUI(const FrameDraw& frame, int width, int height) {
    unsigned p = mUiProgram;
    glUseProgram(p);
    glUniform1i(U(p, "uWorld"), 0);
    glUniform2f(U(p, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    // Without the depth test the list order decides: later items cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(mDynVao);
    glBindBuffer(GL_ARRAY_BUFFER, mDynVbo);
    for (const UIItem& item : frame.ui) {
        if (item.kind == UIItem::Kind::Text) {
            DrawText2D(item, width, height);
            continue;
        }
        Vector2 c[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
        Vector2 uvMax = item.uvMax;
        // Pulls the right edge towards the left one and cuts the texture by the same share, so a
        // bar is cropped, not squeezed: fill 0.25 with u from 0 to 1 ends at u = 0.25. Working
        // along the edges also suits rotated items; values of 1 and more leave the item whole,
        // negative ones empty it.
        if (item.fill < 1.0f) {
            float f = std::max(0.0f, item.fill);
            c[2] = c[1] + (c[2] - c[1]) * f;
            c[3] = c[0] + (c[3] - c[0]) * f;
            uvMax.x = item.uvMin.x + (item.uvMax.x - item.uvMin.x) * f;
        }
        DrawQuad2D(c, item.uvMin, uvMax, item.color, Texture(item.texture), item.grey, width, height);
    }
    float w = static_cast<float>(width), h = static_cast<float>(height);
    if (frame.bannerShown) {
        // Without a given height the banner takes 6% of the screen, at least 40 pixels: 1280 gives
        // 76.8, 600 gives 40 instead of 36.
        float bh = frame.bannerHeight > 0 ? static_cast<float>(frame.bannerHeight) : std::max(40.0f, h * 0.06f);
        float y0 = frame.bannerAtTop ? h - bh : 0.0f;
        Vector2 c[4] = {{0, y0}, {0, y0 + bh}, {w, y0 + bh}, {w, y0}};
        DrawQuad2D(c, {0, 0}, {1, 1}, Color(0.1f, 0.1f, 0.12f, 0.95f), 0, false, width, height);
        UIItem label;
        label.kind = UIItem::Kind::Text;
        label.corners[0] = {0, y0};
        label.corners[2] = {w, y0 + bh};
        label.text.text = "Advertisement";
        label.text.fontSize = static_cast<int>(bh * 0.45f);
        label.text.color = Color(0.9f, 0.9f, 0.9f, 1);
        DrawText2D(label, width, height);
    }
    // Drawn last, so it lies over the interface and the banner.
    if (!frame.fullScreenAd.empty()) {
        Vector2 c[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
        DrawQuad2D(c, {0, 0}, {1, 1}, Color(0.05f, 0.05f, 0.08f, 0.97f), 0, false, width, height);
        UIItem label;
        label.kind = UIItem::Kind::Text;
        label.corners[0] = {w * 0.1f, 0};
        label.corners[2] = {w * 0.9f, h};
        label.text.text = frame.fullScreenAd;
        label.text.fontSize = static_cast<int>(w * 0.06f);
        label.text.color = Color::white();
        DrawText2D(label, width, height);
    }
    glBindVertexArray(0);
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom-up; images are top-down.
    std::vector<uint8_t> out(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + (height - 1 - y) * stride, stride, out.data() + y * stride);
    return out;
}

void Renderer::Evict() {
    for (auto it = mMeshes.begin(); it != mMeshes.end();) {
        // Draw calls this every 60 frames, so an entry goes 301 to 360 frames after its last use.
        // Whatever was drawn this frame has an age of 0. An evicted key that returns gets an empty
        // entry and is uploaded again.
        if (mFrame - it->second.lastFrame > 300) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = mMeshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        if (mFrame - it->second.lastFrame > 300) {
            glDeleteTextures(1, &it->second.id);
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
    if (mText) mText->Evict(mFrame);
}

}  // namespace front
