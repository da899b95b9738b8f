/*
 * Builds the text instance of a movie's text track from the track's style, and installs that maker
 * in Definition_Movie during static initialization.
 */
#include "engine/scene/text/TextTracks.h"

#include "engine/render/text/font/FontLibrary.h"
#include "engine/scene/definition/Definition_Movie.h"
#include "engine/scene/text/Instance_Text.h"

namespace TarnEngine {

namespace {

const bool g_registered = [] {
    Definition_Movie::SetTextTrackFactory(&MakeTextTrackInstance);
    return true;
}();

}  // namespace

Ref<Instance_Base> MakeTextTrackInstance(const MovieChildTrack& track) {
    const MovieTextStyle& style = track.text;
    const FontLibrary* library = FontLibrary::GetInstance();
    // The alias is resolved first because the suffix test below and SetFont both need the resolved
    // face; without a font library the track's own face is used.
    const WString face = library ? library->GetBitmapAlias(style.face) : style.face;
    Ref<Instance_Text> text;
    if (face.EndsWith(u".fnt")) text = new BitmapText;
    else text = new TextureText;
    text->SetName(track.instanceName);
    text->SetWidth(static_cast<int32_t>(style.boxWidth));
    text->SetHeight(static_cast<int32_t>(style.boxHeight));
    text->SetFormat(static_cast<uint32_t>(style.align));
    text->SetLineSpacing(style.lineSpacing);
    text->SetGamma(style.gamma);
    text->SetTracking(style.tracking);
    text->SetFont({face, static_cast<int32_t>(style.size), style.bold, 0, 0});
    text->SetColor(style.colour);
    text->SetText(track.definitionOrText);
    // The local reference keeps the instance alive until the returned one holds it.
    return Ref<Instance_Base>(text.Get());
}

}  // namespace TarnEngine
