// SPDX-License-Identifier: GPL-3.0-or-later
// Check steps that a catalogue row cannot express as a member or child step: the rules
// between elements and objects and the special content walks of the LV.
#pragma once

#include "toolbox/Node.h"

namespace kalvora::catalogue {

void RuleGaebInfo(GaebObject& gaeb);           // GAEBInfo required
void RuleG1G2(GaebObject& gaeb);               // exactly one content kind under the top object
void RuleLvContent(GaebObject& lv);            // L1, L4: LV children and LosGr
void RuleLvGlied(GaebObject& lvInfo);          // L3: LVGlied required when the LV has items
void RuleSectionContent(GaebObject& section);  // L2: section children
void RuleR1(GaebObject& item);                 // Beauftragt without ZZGruppeNr
void RuleQuantity(GaebObject& position);       // Menge, Mengensplit and R2
void RuleR3(GaebObject& split);                // MengeProz or Menge
void RuleR4(GaebObject& surcharge);            // surcharge amounts required in a bid
void RuleR5(GaebObject& description);          // Langtext required unless short-text LV

}  // namespace kalvora::catalogue
