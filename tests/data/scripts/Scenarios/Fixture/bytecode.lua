-- Precompiled code never runs, whichever way it is handed to Lua.
local code = string.dump(function() escaped = true end)
by_string, by_string_message = loadstring(code)
local given = false
by_reader, by_reader_message = load(function()
    if given then return nil end
    given = true
    return code
end)
source = loadstring("return 6 * 7")()
