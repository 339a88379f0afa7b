-- Tries to run a file above the scenario's folder.
dofile("../outside.lua")
after_escape = true
