function LuaMain(x)
end
broken = %s%n
