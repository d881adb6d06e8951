// What the "PMI" settings page does apart from its controls: the reference-plane colour and
// transparency and the "All PMI Visible" switch as stored (read when the page opens), the
// slider and edit box kept in step, and on OK the values into the shared settings, every PMI's
// visibility, the store and hint 21.
#pragma once

#include "PmiSettings.h"

#include "plugins/guicommon/Hundredths.h"

#include <cstdint>
#include <memory>

namespace bvx {
class IDocument;
class IUpdater;
}

namespace bvxpmi {

class SettingsPageLogic
{
public:
    struct Rgb {
        std::uint8_t r = 0, g = 0, b = 0;
    };

    SettingsPageLogic(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                      std::shared_ptr<PMISettings> settings);

    Rgb colour() const { return m_colour; }
    void setColour(Rgb colour) { m_colour = colour; }
    bool allVisible() const { return m_allVisible; }
    void toggleAllVisible() { m_allVisible = !m_allVisible; }
    // Typing a text that is no number puts the slider at 0.
    bvxguitools::Hundredths& transparency() { return m_transparency; }
    // The page was confirmed.
    void apply();

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::shared_ptr<PMISettings> m_settings;
    Rgb m_colour;
    bool m_allVisible = false;
    bvxguitools::Hundredths m_transparency{bvxguitools::Hundredths::READS_ZERO};
};

} // namespace bvxpmi
