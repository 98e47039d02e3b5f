// UIM multiplexers of the ATF1504: each LAB input's UIM, chosen during
// fitting, is made to select the input's physical source.
#include <stdexcept>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_messages.h"
#include "atf_architecture/atf1504_routing.h"
#include "atf_architecture/atf1504_uim_table.h"

void ATF1504Encoder::routeLabInputs(const ATF1504FuseDatabase&, const ATF1504Chip& chip, ATF1504FuseMap& fuses) {
    for (const ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D}) {
        for (const LabInput& input : chip.labInputs(lab).entries()) {
            // The same name that the LAB routing chose the UIM for.
            const std::string source = ATF1504Routing::physicalSourceName(chip, input);
            if (source.empty() || input.uim <= 0) {
                throw std::runtime_error(atf1504::lacksPhysicalUimMessage(input.name));
            }
            const int select = atf1504UimSourceFuse(input.uim, source);
            if (select == -1) throw std::runtime_error(atf1504::uimCannotSelectMessage(source));
            // One-cold: only the selected source's fuse is 0.
            const int base = atf1504UimMuxBase(input.uim);
            for (int slot = 0; slot < kATF1504UimSlots; ++slot) fuses.set(base + slot, true);
            fuses.set(select, false);
        }
    }
}
