-- Loaded first, then replaced by reload_second.lua.
first = true
