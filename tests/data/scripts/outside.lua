-- Lies outside the scenario folder: must never be loaded through a script name.
escaped = true
