-- Reads a shared file of its own folder through dofile and loadfile.
first = dofile("shared.lua")
local chunk = loadfile("sub/../shared.lua")
second = chunk()
