local s = "key = value, (nested (parens)) THE end"
for k, v in string.gmatch(s, "(%w+)%s*=%s*(%w+)") do end
string.gsub(s, "%b()", function(x) return x:upper() end)
string.find(s, "%f[%a]%a+", 3)
string.match(s, "^(.-)%s*$")
string.gsub(s, "(%w)(%w*)", "%2%1")
pcall(string.find, s, "[%")
function LuaMain() return string.find(string.rep("a", 30), string.rep("a-", 15) .. "b") end
