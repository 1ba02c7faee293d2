// SPDX-License-Identifier: GPL-3.0-or-later
// Check steps that a catalogue row cannot express as a member or child step: the rules
// between elements and objects and the special content walks of the LV.
#pragma once

#include "toolbox/Node.h"

namespace kalvora::catalogue {

void RuleGaebInfo(GaebObject& gaeb, int mode);     // GAEBInfo required except in mode 2
void RuleG1G2(GaebObject& gaeb, int mode);         // exactly one content kind under the top object
void RuleLvContent(GaebObject& lv, int mode);      // L1, L4: LV children and LosGr
void RuleLvGlied(GaebObject& lvInfo, int mode);    // L3: LVGlied required when the LV has items
void RuleSectionContent(GaebObject& section, int mode);  // L2: section children
void RuleR1(GaebObject& item, int mode);           // Beauftragt without ZZGruppeNr
void RuleQuantity(GaebObject& position, int mode); // Menge, Mengensplit and R2
void RuleR3(GaebObject& split, int mode);          // MengeProz or Menge
void RuleR4(GaebObject& surcharge, int mode);      // surcharge amounts required in a bid
void RuleR5(GaebObject& description, int mode);    // Langtext required unless short-text LV

}  // namespace kalvora::catalogue
