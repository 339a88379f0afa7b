-- What a scenario script can reach: no files, no system, no interpreter
-- insides; print goes to the log of the script's reports.
missing = {}
for _, name in ipairs({"io", "os", "package", "debug", "require", "module", "newproxy"}) do
    if _G[name] == nil then
        missing[#missing + 1] = name
    end
end
missing = table.concat(missing, " ")
print("libraries", 42, nil, true)
