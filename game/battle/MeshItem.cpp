/*
 * Draws a bar as one quad and shows a fraction by moving its two right-hand vertices. Init builds
 * the quad and sets barLength, so it has to run before SetBarRate or StartLerping; Update carries
 * a started glide to its end. Without a mesh the edge is still tracked, but nothing is drawn.
 */
#include "game/battle/MeshItem.h"

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace zorby {

using engine::Vector2;
using engine::Vector3;

void MeshItem::DeclareFields(engine::FieldTable& t) {
    t.Field("mat", &MeshItem::mat)
        .Field("vertexX", &MeshItem::vertexX)
        .Field("vertexY", &MeshItem::vertexY)
        .Field("timeTakenDuringLerp", &MeshItem::timeTakenDuringLerp);
}

void MeshItem::Awake() { TakeMesh(); }

void MeshItem::TakeMesh() {
    if (!rd) rd = GetComponent<engine::MeshRenderer>();
    if (mh) return;
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) {
        engine::Log::Error("MeshItem on '{}' has no mesh filter; the bar is not drawn", gameObject()->name());
        return;
    }
    mh = filter->mesh();
}

void MeshItem::Init() {
    // A bar under an object that starts hidden is initialised before its own Awake ran.
    TakeMesh();
    const float x = vertexX, y = vertexY;
    vertes = {Vector3(-x, -y, 0.0f), Vector3(-x, y, 0.0f), Vector3(x, y, 0.0f), Vector3(x, -y, 0.0f)};
    barLength = 2.0f * x;
    if (rd) rd->set_sharedMaterial(mat);
    if (!mh) return;
    const float i = static_cast<float>(barIndex);
    mh->Clear();
    mh->set_vertices({vertes.begin(), vertes.end()});
    // The four rows split the texture's height and the quad uses its left half: barIndex 0 covers
    // v from 0 to 0.25.
    mh->set_uv({Vector2(0.0f, i / 4.0f), Vector2(0.0f, (i + 1.0f) / 4.0f), Vector2(0.5f, (i + 1.0f) / 4.0f),
                Vector2(0.5f, i / 4.0f)});
    mh->set_triangles({0, 1, 2, 0, 2, 3});
    mh->RecalculateNormals();
}

void MeshItem::SetRightEdge(float x) {
    // Vertices 2 and 3 are the right-hand corners. The texture coordinates stay as they are, so a
    // shorter bar squeezes its picture.
    vertes[2].x = x;
    vertes[3].x = x;
    if (mh) mh->set_vertices({vertes.begin(), vertes.end()});
}

void MeshItem::SetBarRate(float rate) {
    // With vertexX at 1 and a rate of 0.25, the edge goes to 2 * 0.25 - 1 = -0.5.
    SetRightEdge(barLength * rate - vertexX);
}

void MeshItem::StartLerping(float rate) {
    // Starts from where the edge is now, so a new hit during a glide continues without a jump.
    fromValue = vertes[2].x;
    toValue = barLength * rate - vertexX;
    _timeStartedLerping = engine::Time::time();
    _isLerping = true;
}

void MeshItem::Update() {
    if (!_isLerping) return;
    // No glide time means no glide: the edge goes straight to its mark.
    const float t = timeTakenDuringLerp > 0.0f
                        ? (engine::Time::time() - _timeStartedLerping) * 2.0f / timeTakenDuringLerp
                        : 1.0f;
    SetRightEdge(engine::Mathf::Lerp(fromValue, toValue, t));
    if (t >= 1.0f) _isLerping = false;
}

}  // namespace zorby
