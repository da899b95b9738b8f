/*
 * Builds the XML text and scene nodes that the scene tests start from. MovieXml and TrackXml
 * return plain strings, so tracks are joined and passed as a movie's inner text, and Import wraps
 * definitions in a root element, parses them and gives them to the fixture's library. Names and
 * inner text go in unescaped and must already be valid XML.
 */
#include "engine/scene/SceneTestSupport.h"

#include <algorithm>

namespace TarnEngine::Testing {

// A parse failure is recorded but does not stop the test, so the root comes back non-null even
// then.
std::unique_ptr<XmlNode> ParseXml(const std::string& text) {
    auto root = std::make_unique<XmlNode>();
    EXPECT_TRUE(root->Parse(text, false)) << text;
    root->SetFileName(u"test.xml");
    return root;
}

std::string MovieXml(const std::string& name, int length, int fps, const std::string& inner) {
    return "<Definition type=\"movie\" name=\"" + name + "\" length=\"" + std::to_string(length) + "\" fps=\"" +
           std::to_string(fps) + "\">" + inner + "</Definition>";
}

// The single Frame has an identity transform; its alpha is written out because a Frame without one
// reads as alpha 0.
std::string TrackXml(const std::string& name, const std::string& definition, int create, int death, int depth) {
    return "<Instance type=\"library\" instancename=\"" + name + "\" definition=\"" + definition + "\" depth=\"" +
           std::to_string(depth) + "\" create=\"" + std::to_string(create) + "\" death=\"" + std::to_string(death) +
           "\" regx=\"0\" regy=\"0\"><Frame transform=\"1 0 0 1 0 0\" alpha=\"100\"/></Instance>";
}

int RecordingHandler::Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

bool SceneTest::Import(const std::string& definitions) {
    const auto root = ParseXml("<Definitions>" + definitions + "</Definitions>");
    int32_t added = 0, existing = 0;
    return Library().ImportDefinitionFile(*root, nullptr, false, added, existing);
}

Instance_Image* SceneTest::AddLeaf(Instance_Movie& parent, const std::string& name, float width, float height) {
    Instance_Image* leaf =
        DynamicCast<Instance_Image>(parent.CreateChild(WString(), FromUtf8(name), true,
                                                       DynamicCast<RInstanceClass>(Instance_Image::StaticClass()))
                                        .Get());
    if (leaf) leaf->SetImage({}, width, height, Matrix3(), RectF());
    return leaf;
}

Instance_Movie* SceneTest::AddMovie(Instance_Movie& parent, const std::string& name) {
    return parent.CreateEmptyChild(FromUtf8(name)).Get();
}

}  // namespace TarnEngine::Testing
