// The particle lines of nifscene animate, kept apart so the tool's library
// does not need the particle module.
#pragma once

// Makes animate print every particle system's live particles.
void AddParticleDescriber();
