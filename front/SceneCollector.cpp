/*
 * Fills one FrameDraw per Collect call. The reset output first gets a camera and fog, then one
 * walk over the scene objects adds meshes, particles and world texts, after which debug lines and
 * the canvas graphics follow. World content needs a camera, while the UI is gathered with or
 * without one. Mesh draws point into the collector's own geometry cache, which is stamped with the
 * frame counter and swept now and then, so use the output before the next Collect refills or
 * erases entries.
 */
#include "front/SceneCollector.h"

#include <cmath>

#include "engine/anim/VertexAnimator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "front/FigurePose.h"

namespace front {
namespace {

// The cast goes by number alone, so both enums must give the same value to the same anchor.
// Reordering either one still compiles but misplaces text.
TextAlign ToAlign(engine::TextAnchor a) { return static_cast<TextAlign>(static_cast<int>(a)); }

// The visitor returns true for every object whatever fn does, so fn cannot cut the walk short.
template <class Fn>
void ForEachActive(engine::Engine& engine, Fn&& fn) {
    for (engine::Scene* s : engine.LiveScenes())
        for (engine::GameObject* root : s->GetRootGameObjects())
            root->VisitDepthFirst(false, [&](const engine::GameObject& g) {
                // The walk hands out const objects, while the callbacks take a mutable reference.
                fn(const_cast<engine::GameObject&>(g));
                return true;
            });
}

// Where a lit mesh of a figure is drawn: its figure posed by the playing clip (the figure is
// the nearest object up the hierarchy with a vertex animator); as placed for anything else.
engine::Matrix4x4 DrawnMatrix(const engine::GameObject& g) {
    // Kept apart because both early ways out return it unchanged.
    const engine::Matrix4x4 placed = g.transform()->localToWorldMatrix();
    for (engine::Transform* t = g.transform(); t; t = t->parent()) {
        auto* anim = t->gameObject()->GetComponent<engine::VertexAnimator>();
        // A disabled animator does not end the search, so one further up can still pose this mesh.
        if (!anim || !anim->enabled()) continue;
        // An enabled animator that is not playing does end it, and animators above are not asked.
        if (!anim->isPlaying()) return placed;
        const engine::Matrix4x4 figure = t->localToWorldMatrix();
        // Read from right to left: mesh to world, world into the figure's space, the pose there,
        // then back to world. With an unrotated, unscaled figure at x 10, a mesh at x 12 and a
        // pose that lifts by 1, the mesh origin goes from x 12 to x 2, rises to y 1 and returns to
        // x 12, y 1. An identity pose gives back the placed matrix.
        return figure * FigurePose(anim->playingClipName(), anim->normalizedTime()) * figure.inverse() * placed;
    }
    return placed;
}

}  // namespace

// Copies a mesh's arrays once and returns the same copy until the mesh's version changes. The
// pointer stays valid while further meshes are added, because an unordered_map does not move its
// elements when it rehashes.
const MeshData* SceneCollector::Geometry(const engine::Mesh& mesh) {
    Cached& c = mMeshes[mesh.GetInstanceID()];
    // Stamped before the early return, so a cache hit counts as use too and keeps the entry from
    // the sweep.
    c.lastFrame = mFrame;
    // An edit that leaves version() as it was is not picked up, and the old copy is drawn.
    if (c.data.key == static_cast<uint64_t>(mesh.GetInstanceID()) && c.data.version == mesh.version()) return &c.data;
    c.data.key = static_cast<uint64_t>(mesh.GetInstanceID());
    c.data.version = mesh.version();
    c.data.positions = mesh.vertices();
    c.data.normals = mesh.normals();
    // Cleared first because the loop appends; a refill would otherwise grow the old list.
    c.data.colors.clear();
    for (const engine::Color& col : mesh.colors()) c.data.colors.emplace_back(col);
    c.data.indices.clear();
    // A negative index becomes vertex 0, since the plain cast would turn -1 into 4294967295.
    for (int i : mesh.triangles()) c.data.indices.push_back(i < 0 ? 0u : static_cast<uint32_t>(i));
    return &c.data;
}

void SceneCollector::Collect(engine::Engine& engine, int width, int height, FrameDraw& out) {
    // Advanced before anything is gathered, so all stamps of this pass carry the new number.
    ++mFrame;
    // Drops the last frame's content, so a caller can pass the same FrameDraw again.
    out = FrameDraw{};
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        // Without a main camera the first of the existing ones serves.
        auto all = engine::Camera::allCameras();
        if (!all.empty()) cam = all.front();
    }
    if (cam) {
        out.hasCamera = true;
        out.clearColor = cam->backgroundColor;
        out.view = cam->worldToCameraMatrix();
        out.projection = cam->projectionMatrix();
        out.cameraPosition = cam->transform()->position();
        const engine::SceneRenderSettings& rs = engine::RenderSettings::active();
        out.fog.enabled = rs.fog;
        out.fog.color = rs.fogColor;
        out.fog.density = rs.fogDensity;
    }
    if (out.hasCamera) {
        ForEachActive(engine, [&](engine::GameObject& g) {
            if (auto* r = g.GetComponent<engine::MeshRenderer>(); r && r->enabled()) {
                auto* f = g.GetComponent<engine::MeshFilter>();
                // The conditional yields a temporary, which the const reference keeps alive to the
                // end of the block.
                const auto& mesh = f ? f->sharedMesh() : nullptr;
                if (mesh && !mesh->triangles().empty()) {
                    MeshDraw d;
                    d.mesh = Geometry(*mesh);
                    // This placement stands for meshes without a material and for unlit ones; lit
                    // ones replace it below.
                    d.model = g.transform()->localToWorldMatrix();
                    if (auto m = r->sharedMaterial()) {
                        d.color = m->color();
                        d.unlit = m->shader() == engine::Shader::kVertexColor || m->shader() == engine::Shader::kUnlit;
                        // Unlit overlays on a figure (its HP bar) keep still and square to the
                        // camera while the body moves.
                        if (!d.unlit) d.model = DrawnMatrix(g);
                        // Planar shadows are a material matter: they need a light direction.
                        if (m->HasProperty("_LightDir")) {
                            d.shadow = r->shadowCastingMode != engine::ShadowCastingMode::Off;
                            engine::Vector4 l = m->GetVector("_LightDir");
                            d.lightDir = engine::Vector3(l.x, l.y, l.z);
                            // Colour and height are optional: when the material lacks one, the
                            // MeshDraw default stays.
                            if (m->HasProperty("_ShadowColor")) d.shadowColor = m->GetColor("_ShadowColor");
                            if (m->HasProperty("_GroundHeight")) d.groundHeight = m->GetFloat("_GroundHeight");
                        }
                    }
                    out.meshes.push_back(d);
                }
            }
            if (auto* ps = g.GetComponent<engine::ParticleSystem>()) {
                // Local particles are moved and sized by their object, world ones pass through as
                // they are. Only the x scale counts for size: with x scale 2, a local particle of
                // size 0.5 is drawn at 1.0 and a world one at 0.5.
                bool local = ps->main.simulationSpace == engine::ParticleSystemSimulationSpace::Local;
                engine::Matrix4x4 m = g.transform()->localToWorldMatrix();
                float scale = local ? g.transform()->lossyScale().x : 1.0f;
                for (const engine::Particle& p : ps->particles())
                    out.particles.push_back({local ? m.MultiplyPoint3x4(p.position) : p.position, p.size * scale, p.color});
            }
            if (auto* tm = g.GetComponent<engine::TextMesh>(); tm && !tm->text.empty()) {
                WorldText w;
                w.text.text = tm->text;
                w.text.fontSize = tm->fontSize > 0 ? tm->fontSize : 32;
                w.text.color = tm->color;
                w.text.align = ToAlign(tm->anchor);
                w.model = g.transform()->localToWorldMatrix();
                // An unset font size counts as 13 here but as 32 for the letter image above, so
                // image sharpness and world height are separate. With characterSize 1, font size
                // 20 gives a height of 2.0 and an unset one 1.3.
                w.height = tm->characterSize * (tm->fontSize > 0 ? tm->fontSize : 13) * 0.1f;
                out.texts.push_back(w);
            }
        });
    }
    if (auto* debug = engine.FindService<engine::DebugLines>(); debug && out.hasCamera)
        for (const engine::DebugLine& l : debug->lines()) out.lines.push_back({l.start, l.end, l.color, l.depthTest});
    CollectUI(engine, width, height, out);
    // Runs last, when the meshes of this frame have a difference of 0 and cannot be erased from
    // under the output. A mesh last used in frame 100 survives the sweep at 240 (140 frames) and
    // goes at 360 (260 frames).
    if (mFrame % 120 == 0)
        for (auto it = mMeshes.begin(); it != mMeshes.end();)
            it = mFrame - it->second.lastFrame > 240 ? mMeshes.erase(it) : std::next(it);
}

// Gives a texture a serial that stays the same while it lives. The address alone will not do, as a
// new texture can be allocated where a freed one was; the weak pointer tells them apart.
uint64_t SceneCollector::TextureKey(const std::shared_ptr<const engine::Texture2D>& t) {
    TextureSlot& slot = mTextures[t.get()];
    // An empty weak pointer also counts as expired, so a texture seen for the first time takes its
    // serial here. Serials only count up: if the texture with serial 5 dies and another takes its
    // address, that one gets a fresh number and not the old image.
    if (slot.texture.expired() || slot.texture.lock() != t) slot = {t, mNextTexture++};
    return slot.serial;
}

void SceneCollector::CollectUI(engine::Engine& engine, int width, int height, FrameDraw& out) {
    if (!engine.FindService<engine::CanvasRegistry>()) return;  // nothing on a canvas yet
    // Items are appended in this order, so the list itself carries what is drawn over what.
    for (engine::Graphic* g : engine::CanvasRegistry::Get().GraphicsInDrawOrder()) {
        engine::Canvas* canvas = g->canvas();
        if (!canvas) continue;
        engine::Canvas* root = canvas->rootCanvas();
        // A camera canvas with no camera set is handled as an overlay, so cam is null exactly for
        // overlays.
        bool overlay = root->renderMode == engine::RenderMode::ScreenSpaceOverlay || !root->eventCamera();
        engine::Camera* cam = overlay ? nullptr : root->eventCamera();
        engine::Vector3 world[4];
        g->rectTransform()->GetWorldCorners(world);
        UIItem item;
        bool visible = true;
        for (int i = 0; i < 4; ++i) {
            // Overlay canvases are laid out in screen pixels already.
            engine::Vector3 p = cam ? cam->WorldToScreenPoint(world[i]) : world[i];
            visible &= !cam || p.z > 0;  // not behind the camera
            item.corners[i] = {p.x, p.y};
        }
        // One corner behind the camera is enough to drop the whole graphic.
        if (!visible) continue;
        item.color = g->drawColor();
        if (item.color.a <= 0.001f) continue;
        if (auto* text = dynamic_cast<engine::Text*>(g)) {
            // Letters take the scale the text inherits below its canvas, as images do through
            // their corners: a pressed button shrinks its label, a banner shrunk away takes its
            // words with it.
            const float canvasScale = std::fabs(root->transform()->lossyScale().y);
            // The canvas's own scale is divided out because scaleFactor brings it in on the next
            // line. With canvas scale 2, label scale 1.6 and scaleFactor 2, inherited is 0.8 and
            // scale 1.6, so font size 30 becomes 48. A canvas scaled to zero gives 1 and avoids
            // the division.
            const float inherited = canvasScale > 0.0f ? std::fabs(g->transform()->lossyScale().y) / canvasScale : 1.0f;
            const float scale = root->scaleFactor() * inherited;
            const float size = text->fontSize * scale;
            if (size < 1.0f) continue;
            item.kind = UIItem::Kind::Text;
            item.text.text = text->plainText();
            // Adding a half rounds to the nearest pixel: 47.6 becomes 48.
            item.text.fontSize = static_cast<int>(size + 0.5f);
            item.text.color = item.color;
            item.text.align = static_cast<TextAlign>(static_cast<int>(text->alignment));
            if (auto* o = g->gameObject()->GetComponent<engine::Outline>(); o && o->enabled()) {
                item.text.outline = true;
                item.text.outlineColor = o->effectColor;
                // Scaled like the letters, so the outline keeps its proportion when a label
                // shrinks.
                item.text.outlineDistance = o->effectDistance * scale;
            }
        } else if (auto* image = dynamic_cast<engine::Image*>(g)) {
            item.grey = image->isGrey();
            if (image->imageType == engine::Image::Type::Filled) item.fill = image->fillAmount();
            // An image without a usable texture is still added, with its colour and no texture.
            if (const auto& sprite = image->sprite; sprite && sprite->texture && sprite->texture->width > 0) {
                const engine::Texture2D& tex = *sprite->texture;
                // The item points at the pixels without copying them, so the texture must outlive
                // the drawing of this frame.
                item.texture = {TextureKey(sprite->texture), tex.width, tex.height, &tex.pixels};
                // Turns the sprite's pixel rectangle into fractions of the texture: x 64 and width
                // 32 in a texture 256 wide give 0.25 to 0.375.
                item.uvMin = {sprite->rect.x / tex.width, sprite->rect.y / tex.height};
                item.uvMax = {(sprite->rect.x + sprite->rect.width) / tex.width,
                              (sprite->rect.y + sprite->rect.height) / tex.height};
            }
        } else {
            continue;
        }
        out.ui.push_back(item);
    }
}

}  // namespace front
