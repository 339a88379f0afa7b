// What every model template built while cities load goes through: the
// material colours of city models are made uniform unless the model opts
// out with the token "NOMATCONVERT" in its "UserPropBuffer" text.
#pragma once

#include <string>
#include <vector>

class CObject3D;
class NiObject;
class NiStringExtraData;

// Appends the text's pieces between blanks and line breaks to the list;
// answers the list's size.
int SplitExtraDataString(const NiStringExtraData* data, std::vector<std::string>& pieces);
// Materials get emissive black and ambient, diffuse and specular white;
// vertex-colour properties their new modes; children likewise. A node
// that opts out keeps its subtree as it is.
void PostProcessCityModel(NiObject* object);
// The object manager's template hook while cities are loaded: the post
// processing, then the selective-update flags, an update at time 0, the
// property and effect states and the model bound.
void CityModelLoadHook(CObject3D* object);
