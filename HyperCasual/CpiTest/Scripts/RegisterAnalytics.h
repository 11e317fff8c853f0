#pragma once

// Registers CpiTestKit and WebglCpiTestKit with the component registry under their type names.
void RegisterAnalyticsComponents();
