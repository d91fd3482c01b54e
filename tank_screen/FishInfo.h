#pragma once
// The fish name bubble of the fish shop: shows the species name of the entry last asked about,
// standing just above that entry's card with its tip on the card. The body grows to the whole
// name and the bubble stays inside the panel it belongs to (`Within`), the tip still on the card.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class FishInfo : public engine::Component {
public:
    engine::Ref<engine::Text> nameTxt;
    // The look, set by the scene: the body (its width follows the name), the tip under it, the
    // touch area that closes the bubble, and the panel it stays inside.
    engine::Ref<engine::GameObject> Body, Tip, CloseArea, Within;
    float margin = 10;  // kept from the panel's sides

    void Showname(const std::string& name);
    // Puts the bubble above `card` (a UI element), clear of its top edge, within `Within`.
    void StandBeside(const engine::GameObject& card);
    // The body's width for a name: the text's likely width at its size and a padding.
    float WidthFor(const std::string& name) const;
};
